// Carries the precompiled header that the widget tests and tools reuse; nothing else.
