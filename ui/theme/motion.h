#pragma once
// What removes motion: the performance mode's reduce state and the system's own reduced-motion
// setting. Transitions and entrance animations stop under either; decorative start-up motion,
// the start-up sound and the automatic dismissal of messages follow the system setting only.

#include "ui/preferences/preference_rules.h"

namespace linewright::ui {

enum class Transition { Fast, Base, Slow, Slower };
// 150, 200, 300, 500 ms; 0 when either switch asks for reduced motion.
int transitionMs(Transition transition, MotionMode mode, bool systemReducedMotion);

enum class MotionEffect {
  SharedTransitions,      // the four shared times
  MainWindowFadeIn,       // 0.22 s
  StartScreenFadeSlide,
  LanguageDialogFade,     // 0.3 s
  AboutDialogAndVideoFades,  // about fade, mute button hover, video screen fades
  SplashLogoAndProgress,  // logo float, halo pulse, progress smoothing
  BackdropParticleRepeat, // particles every 12 s (else once over 24 s)
  StartupSound,
  MessageAutoDismiss,
};
// True when the effect runs; false when the reduce mode or the system setting removes it.
bool motionEffectRuns(MotionEffect effect, MotionMode mode, bool systemReducedMotion);

// The window's fade-in (ms) and the others' durations before any reduction.
inline constexpr int MAIN_WINDOW_FADE_MS = 220;
inline constexpr int LANGUAGE_DIALOG_FADE_MS = 300;
inline constexpr int ABOUT_DIALOG_FADE_MS = 300;

}  // namespace linewright::ui
