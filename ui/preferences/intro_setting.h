#pragma once
// Whether the intro video plays at start-up ("Play the intro at start-up", on unless turned off),
// held once for the application and stored on every change. Off, the splash leads straight to the
// language dialog.

#include <QObject>

namespace linewright::ui {

class PreferenceStore;

class IntroSetting : public QObject {
  Q_OBJECT
 public:
  // Reads the stored choice: "false" turns the intro off, anything else (or nothing) leaves it on.
  explicit IntroSetting(PreferenceStore& store, QObject* parent = nullptr);

  bool playsIntro() const { return m_plays; }
  // Stores the choice; no change, no write.
  void setPlaysIntro(bool plays);

 signals:
  void playsIntroChanged(bool plays);

 private:
  PreferenceStore& m_store;
  bool m_plays = true;
};

}  // namespace linewright::ui
