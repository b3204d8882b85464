#pragma once
// Timed dismissal of the message bar's four messages, driven by a clock in milliseconds so that
// it can be tested with a fake one. Successes go after a while; errors stay until dismissed. A
// message held by the pointer or keyboard focus stops its countdown; the time held is still taken
// off, so a held message never outlives its deadline by more than the hold itself.

#include <array>
#include <optional>
#include <vector>

#include <QtGlobal>

namespace linewright::ui {

enum class MessageSlot { ExportSuccess = 0, ExportError = 1, TemplateSuccess = 2, TemplateError = 3 };
enum class HoldSource { Pointer = 1, Focus = 2 };

// Long enough to read a sentence and reach it with the pointer; hover or focus holds it longer.
inline constexpr qint64 SUCCESS_MESSAGE_TIMEOUT = 6000;  // ms

// SUCCESS_MESSAGE_TIMEOUT for the success slots; nullopt for the error slots, which stay until
// the user dismisses them.
std::optional<qint64> messageTimeout(MessageSlot slot);
// Escape dismisses one message per press in this order.
inline constexpr std::array<MessageSlot, 4> ESCAPE_ORDER = {MessageSlot::ExportError, MessageSlot::TemplateError,
                                                            MessageSlot::ExportSuccess, MessageSlot::TemplateSuccess};

class MessageCountdowns {
 public:
  // Starts a full countdown (none for an error, none while reduced motion is requested); showing
  // again restarts it.
  void show(MessageSlot slot, qint64 now);
  void dismiss(MessageSlot slot);
  bool isShown(MessageSlot slot) const { return m_slots[index(slot)].shown; }

  // Starts or ends one source of a hold; true when ending it used up the remaining time and the
  // message was dismissed at once.
  bool setHold(MessageSlot slot, HoldSource source, bool held, qint64 now);
  // While the system asks for reduced motion no countdown runs; when it stops asking, the
  // countdowns resume with what they had left.
  void setReducedMotion(bool reduced, qint64 now);

  // Dismisses and returns the messages whose countdown has run out by `now`.
  std::vector<MessageSlot> expire(qint64 now);
  // Earliest time a running countdown runs out; nullopt when none runs.
  std::optional<qint64> nextDeadline() const;
  // Dismisses the first shown message in ESCAPE_ORDER; nullopt when none is shown.
  std::optional<MessageSlot> escape();

 private:
  struct State {
    bool shown = false;
    bool timed = false;                   // false: stays until dismissed
    qint64 remaining = 0;                 // ms left when not running
    std::optional<qint64> runningSince;  // set while the countdown runs
    int holdSources = 0;
    qint64 holdStartedAt = 0;
  };
  static int index(MessageSlot slot) { return static_cast<int>(slot); }
  void run(State& state, qint64 now) const;

  std::array<State, 4> m_slots{};
  bool m_reduced = false;
};

}  // namespace linewright::ui
