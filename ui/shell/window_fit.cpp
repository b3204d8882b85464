#include "ui/shell/window_fit.h"

#include <algorithm>
#include <cmath>

namespace linewright::ui {

QSize startWindowSize(QSize available) {
  if (available.isEmpty()) return {WINDOW_START_WIDTH, WINDOW_START_HEIGHT};
  return QSize(WINDOW_START_WIDTH, WINDOW_START_HEIGHT).boundedTo(available);
}

QSize leastWindowSize(QSize available) {
  if (available.isEmpty()) return {WINDOW_LEAST_WIDTH, WINDOW_LEAST_HEIGHT};
  return QSize(WINDOW_LEAST_WIDTH, WINDOW_LEAST_HEIGHT).boundedTo(available);
}

SidebarPlan planSidebars(const SidebarRequest& r) {
  const double growth = std::max(0, r.windowWidth - WINDOW_START_WIDTH) * SIDEBAR_GROWTH;
  auto grown = [&](double width) {
    return std::clamp(width + growth, double(SIDEBAR_LEAST_WIDTH), double(SIDEBAR_MOST_WIDTH));
  };
  double left = r.leftOpen ? grown(r.leftWidth) : 0;
  double right = r.rightOpen ? grown(r.rightWidth) : 0;
  const double room = std::max(0, r.windowWidth - CANVAS_LEAST_WIDTH);

  auto fitTogether = [&] {
    const double wanted = left + right;
    if (wanted <= room) return true;
    const int shown = (left > 0) + (right > 0);
    if (shown * SIDEBAR_LEAST_WIDTH > room) return false;
    // Narrow both by the same share of what each has above its least width.
    const double spare = wanted - shown * SIDEBAR_LEAST_WIDTH;
    const double cut = (wanted - room) / spare;
    if (left > 0) left -= (left - SIDEBAR_LEAST_WIDTH) * cut;
    if (right > 0) right -= (right - SIDEBAR_LEAST_WIDTH) * cut;
    return true;
  };
  if (!fitTogether()) {
    // Not both: keep the one opened last (the properties panel unless the user asked), or the
    // only one open. It is shown even when the canvas must scroll: its toggle opened it.
    const bool keepLeft = right == 0 || (left > 0 && r.lastOpened == SidebarSide::Left);
    (keepLeft ? right : left) = 0;
    double& kept = keepLeft ? left : right;
    kept = std::max<double>(SIDEBAR_LEAST_WIDTH, std::min(kept, room));
  }
  return {int(std::lround(left)), int(std::lround(right))};
}

}  // namespace linewright::ui
