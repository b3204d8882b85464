#pragma once
// Timings and fixed texts of the start-up sequence, and the pure rules built on them.

#include <QString>
#include <array>

namespace linewright::ui {

// Splash: 100 ticks of 37.8 ms (3780 ms), then 300 ms until it completes; 4780 ms at most.
inline constexpr int SPLASH_TICKS = 100;
inline constexpr double SPLASH_TICK_MS = 37.8;
inline constexpr int SPLASH_RUN_MS = 3780;
inline constexpr int SPLASH_COMPLETION_DELAY_MS = 300;
inline constexpr int SPLASH_SAFEGUARD_MS = SPLASH_RUN_MS + 1000;
inline constexpr int SPLASH_PROGRESS_SMOOTHING_MS = 100;

// Intro video screen.
inline constexpr int MAX_ANIMATION_DURATION = 60000;       // ms the screen may stay at most
inline constexpr int ERROR_FALLBACK_DELAY = 600;           // ms from a playback error to completion
inline constexpr int FRAME_LAG_THRESHOLD_MS = 100;         // a longer gap between presented frames is a lag
inline constexpr int LAG_COUNT_THRESHOLD = 12;             // lags that skip the video
inline constexpr int PERFORMANCE_SKIP_EARLY_SECONDS = 4;   // lags count only below this position
inline constexpr int LAG_WATCH_DELAY_MS = 2500;            // from the start of playback
inline constexpr int FADE_OUT_LEAD_MS = 1000;              // fading starts with this much video left
inline constexpr int FADE_OUT_MS = 1000;                   // the content's fade while the video ends
inline constexpr int FADE_OUT_DURATION = 350;              // ms after hiding until the fading state clears
inline constexpr int VIDEO_FADE_IN_MS = 300;

// Entrance animations of the dialogs and the start screen.
inline constexpr int START_SCREEN_ENTRANCE_MS = 300;
inline constexpr int START_SCREEN_SLIDE_PX = 20;

struct StatusStep {
  int threshold;      // percent, 0..90
  const char* label;  // fixed English
};
inline constexpr std::array<StatusStep, 7> STATUS_STEPS = {{
    {0, "Teaching the canvas to behave"},
    {15, "Loading loading messages..."},
    {30, "Finishing my breakfast"},
    {45, "Loading another loading message..."},
    {60, "Compiling complicated code"},
    {75, "Almost finished!"},
    {90, "Welcome, friend!"},
}};

// Label of the last step whose threshold `progress` (percent) has reached; the first below 0.
QString getStatusText(int progress);
// Time (ms from the splash becoming visible) of progress tick `tick` (1..100).
int splashTickTime(int tick);

// Columns of the language grid: 5, or 3 in windows at most 768 px wide, 2 at most 480 px.
int languageColumns(int windowWidth);

// Opacity (0..1) and scale of backdrop particle `index` (0..11) at `ms` after the splash became
// visible: every 12 s after a delay of index x 0.35 s, or once over 24 s when motion is reduced.
struct ParticleState {
  double opacity = 0;
  double scale = 0.8;
};
ParticleState particleState(int index, double ms, bool reducedMotion);
// Where particle `index` sits, as fractions of the splash area: ((n x 37) mod 100 %, (n x 53) mod 100 %).
double particleX(int index);
double particleY(int index);

}  // namespace linewright::ui
