/*
 * Applies the two reduced-motion switches. transitionMs sets every duration to zero under either
 * switch. motionEffectRuns lets the system setting remove every effect, while the mode can remove
 * only four of them.
 */
#include "ui/theme/motion.h"

namespace linewright::ui {

int transitionMs(Transition transition, MotionMode mode, bool systemReducedMotion) {
  if (mode == MotionMode::Reduce || systemReducedMotion) return 0;
  switch (transition) {
    case Transition::Fast: return 150;
    case Transition::Base: return 200;
    case Transition::Slow: return 300;
    case Transition::Slower: return 500;
  }
  // Reached only by a value outside the four enumerators.
  return 0;
}

bool motionEffectRuns(MotionEffect effect, MotionMode mode, bool systemReducedMotion) {
  if (systemReducedMotion) return false;  // the system's setting removes every listed effect
  switch (effect) {
    case MotionEffect::SharedTransitions:
    case MotionEffect::MainWindowFadeIn:
    case MotionEffect::StartScreenFadeSlide:
    case MotionEffect::LanguageDialogFade:
      // Any mode other than Full turns these four effects off.
      return mode == MotionMode::Full;
    case MotionEffect::AboutDialogAndVideoFades:
    case MotionEffect::SplashLogoAndProgress:
    case MotionEffect::BackdropParticleRepeat:
    case MotionEffect::StartupSound:
    case MotionEffect::MessageAutoDismiss:
      return true;
  }
  return true;
}

}  // namespace linewright::ui
