/*
 * Keeps a countdown per message slot and changes it only when the caller passes the current time.
 * Nothing fires on its own: the caller must call expire, and nextDeadline tells when. A countdown
 * runs while runningSince is set; otherwise it is paused and `remaining` holds what is left. run()
 * is the only place that starts one. Holds are a bitmask of HoldSource values kept across show and
 * dismiss.
 */
#include "ui/diagnostics/message_countdowns.h"

namespace linewright::ui {

std::optional<qint64> messageTimeout(MessageSlot slot) {
  if (slot == MessageSlot::ExportError || slot == MessageSlot::TemplateError) return std::nullopt;
  return SUCCESS_MESSAGE_TIMEOUT;
}

void MessageCountdowns::run(State& state, qint64 now) const {
  // Starts only a shown, timed, unheld message outside reduced motion; the runningSince test keeps
  // an already running countdown's start time.
  if (state.shown && state.timed && !m_reduced && state.holdSources == 0 && !state.runningSince) state.runningSince = now;
}

void MessageCountdowns::show(MessageSlot slot, qint64 now) {
  State& state = m_slots[index(slot)];
  const int holds = state.holdSources;  // the pointer may already rest where the message appears
  state = State{};
  state.shown = true;
  const auto timeout = messageTimeout(slot);
  state.timed = timeout.has_value();
  state.remaining = timeout.value_or(0);
  state.holdSources = holds;
  // A message shown while already held measures its hold from the moment it is shown.
  state.holdStartedAt = now;
  run(state, now);
}

void MessageCountdowns::dismiss(MessageSlot slot) {
  State& state = m_slots[index(slot)];
  const int holds = state.holdSources;
  state = State{};
  state.holdSources = holds;
}

bool MessageCountdowns::setHold(MessageSlot slot, HoldSource source, bool held, qint64 now) {
  State& state = m_slots[index(slot)];
  const int bit = static_cast<int>(source);
  const int before = state.holdSources;
  // Pointer is bit 1, Focus bit 2: ending the pointer hold while focus holds leaves 2, so the
  // countdown stays paused.
  state.holdSources = held ? (before | bit) : (before & ~bit);
  // The bits are updated even for a hidden message, so a later show starts out held.
  if (!state.shown) return false;
  // First hold: the time run so far is charged and the countdown pauses.
  if (before == 0 && state.holdSources != 0) {
    if (state.runningSince) {
      state.remaining -= now - *state.runningSince;
      state.runningSince.reset();
    }
    state.holdStartedAt = now;
  } else if (before != 0 && state.holdSources == 0) {
    if (!m_reduced && state.timed) {
      state.remaining -= now - state.holdStartedAt;
      if (state.remaining <= 0) {
        dismiss(slot);
        return true;
      }
    }
    run(state, now);
  }
  return false;
}

void MessageCountdowns::setReducedMotion(bool reduced, qint64 now) {
  if (reduced == m_reduced) return;
  m_reduced = reduced;
  for (State& state : m_slots) {
    if (reduced && state.runningSince) {
      state.remaining -= now - *state.runningSince;
      state.runningSince.reset();
    } else if (!reduced) {
      // The hold restarts now, so time held under reduced motion is not charged.
      if (state.holdSources != 0) state.holdStartedAt = now;
      run(state, now);
    }
  }
}

std::vector<MessageSlot> MessageCountdowns::expire(qint64 now) {
  std::vector<MessageSlot> gone;
  for (int i = 0; i < 4; ++i) {
    State& state = m_slots[i];
    // A deadline equal to `now` counts as run out.
    if (state.shown && state.runningSince && *state.runningSince + state.remaining <= now) {
      dismiss(static_cast<MessageSlot>(i));
      gone.push_back(static_cast<MessageSlot>(i));
    }
  }
  return gone;
}

std::optional<qint64> MessageCountdowns::nextDeadline() const {
  std::optional<qint64> earliest;
  for (const State& state : m_slots) {
    if (!state.shown || !state.runningSince) continue;
    const qint64 deadline = *state.runningSince + state.remaining;
    if (!earliest || deadline < *earliest) earliest = deadline;
  }
  return earliest;
}

std::optional<MessageSlot> MessageCountdowns::escape() {
  for (MessageSlot slot : ESCAPE_ORDER) {
    if (isShown(slot)) {
      dismiss(slot);
      return slot;
    }
  }
  return std::nullopt;
}

}  // namespace linewright::ui
