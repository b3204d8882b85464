#pragma once
// Numbers the requests of one kind that a view starts (preview renders, scan verdicts, PDF
// previews) so that only the answer of the newest one counts: an answer that arrives after a newer
// request started is dropped, whatever order the answers come in.

namespace linewright::ui {

class LatestRequest {
 public:
  // A new request; every earlier one is superseded. Gives its number (from 1).
  int start() { return ++m_latest; }
  // Supersedes every request started so far (the view closed or moved on) without starting one.
  void supersede() { ++m_latest; }
  // True while `request` is the newest one started.
  bool isLatest(int request) const { return request == m_latest; }
  // The number of the newest request (0 before any).
  int latest() const { return m_latest; }

 private:
  int m_latest = 0;
};

}  // namespace linewright::ui
