/*
 * Turns time and progress into values for the start-up screens: the status label for a percentage,
 * the moment of each splash tick, the language grid's column count, and each backdrop particle's
 * place, opacity and scale. Every function is pure, and particleState eases its three keyframe
 * stretches through easeInOut.
 */
#include "ui/startup/startup_timing.h"

#include <cmath>

namespace linewright::ui {
namespace {

// The usual ease-in-out curve (cubic Bezier 0.42, 0, 0.58, 1), solved for x by bisection.
double easeInOut(double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  // Bisects t within 0..1 until the curve's x matches x; after 30 halvings t is within about one
  // billionth.
  double lo = 0, hi = 1, t = x;
  for (int i = 0; i < 30; ++i) {
    t = (lo + hi) / 2;
    const double bx = 3 * (1 - t) * (1 - t) * t * 0.42 + 3 * (1 - t) * t * t * 0.58 + t * t * t;
    (bx < x ? lo : hi) = t;
  }
  return 3 * (1 - t) * t * t + t * t * t;  // y control points 0 and 1
}

double between(double from, double to, double fraction) { return from + (to - from) * fraction; }

}  // namespace

QString getStatusText(int progress) {
  // Walks the steps in order and keeps the last one reached, so the thresholds must ascend; 50
  // gives the 45 % label, and a negative value keeps the first label.
  const char* label = STATUS_STEPS.front().label;
  for (const StatusStep& step : STATUS_STEPS) {
    if (progress >= step.threshold) label = step.label;
  }
  return QString::fromLatin1(label);
}

// Tick 1 falls at 38 ms and tick 100 at 3780 ms.
int splashTickTime(int tick) { return int(std::lround(tick * SPLASH_TICK_MS)); }

int languageColumns(int windowWidth) {
  if (windowWidth <= 480) return 2;
  if (windowWidth <= 768) return 3;
  return 5;
}

double particleX(int index) { return double((index * 37) % 100) / 100.0; }
double particleY(int index) { return double((index * 53) % 100) / 100.0; }

ParticleState particleState(int index, double ms, bool reducedMotion) {
  const double cycle = reducedMotion ? 24000.0 : 12000.0;
  // Particle 2 starts 700 ms late; until then it rests at opacity 0 and scale 0.8.
  const double local = ms - index * 350.0;
  if (local < 0) return {};
  if (reducedMotion && local >= cycle) return {0.0, 1.15};  // ran once; rests at its end state
  const double f = std::fmod(local, cycle) / cycle;
  ParticleState state;
  // Keyframes 0 %: 0, 30 %: 1, 70 %: 1, 100 %: 0 for opacity; scale 0.8 -> 1.15 across them,
  // each stretch eased in and out.
  if (f < 0.3) {
    const double e = easeInOut(f / 0.3);
    state.opacity = e;
    state.scale = between(0.8, 0.8 + 0.35 * 0.3, e);
  } else if (f < 0.7) {
    const double e = easeInOut((f - 0.3) / 0.4);
    state.opacity = 1;
    state.scale = between(0.8 + 0.35 * 0.3, 0.8 + 0.35 * 0.7, e);
  } else {
    const double e = easeInOut((f - 0.7) / 0.3);
    state.opacity = 1 - e;
    state.scale = between(0.8 + 0.35 * 0.7, 1.15, e);
  }
  return state;
}

}  // namespace linewright::ui
