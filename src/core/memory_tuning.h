#pragma once
// Process-wide allocator settings for a program that handles large buffers again and again
// (images, logos, PDF files). Call once at start, before any worker thread exists.

namespace linewright {

// Keeps freed large blocks in the process for reuse instead of handing them back to the
// system at once: every fresh page costs a fault, which dominates opening a template with a
// 10 MB image or rebuilding a preview. No effect where the C library offers no such setting.
void keepFreedMemoryForReuse();

}  // namespace linewright
