#pragma once
// ColorPicker: label, preset swatches (five per row), the system colour chooser, the hex field with
// its errors, the contrast note for text and foreground colours, and a bar of the current colour.
// Its texts follow the interface language ("colorPicker" group); the owner sets the label.

#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "ui/editors/color_rules.h"

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace linewright::ui {

class EditorMessage;

enum class ColorKind { Text, Foreground, Background, None };

class ColorPicker : public QWidget {
  Q_OBJECT
 public:
  // `presets` empty: the background swatches for Background, the preset colours otherwise.
  ColorPicker(ColorKind kind, QWidget* parent = nullptr, std::vector<NamedColor> presets = {});

  void setLabel(const QString& label);
  // The colour shown; from outside, so nothing is emitted and any error disappears.
  void setColor(const Rgb& color);
  Rgb color() const { return m_color; }
  // The colour the contrast note measures against (white when none).
  void setContrastBackground(std::optional<Rgb> background);

  QLineEdit* hexField() const { return m_hex; }
  QPushButton* wheelButton() const { return m_wheel; }
  QPushButton* swatch(int index) const;
  int swatchCount() const { return int(m_swatches.size()); }
  // The index of the swatch marked as current; -1 when none is.
  int markedSwatch() const;
  QString errorText() const;
  QString contrastNote() const;  // empty when none is shown

  // The system chooser; tests replace it (it gets the current colour and returns "#rrggbb" or none).
  using Chooser = std::function<std::optional<QString>(const Rgb& current, QWidget* parent)>;
  static void setChooserForTesting(Chooser chooser);

 signals:
  // A colour chosen here (swatch, chooser, hex field): integers 0..255.
  void colorChosen(const linewright::ui::Rgb& color);

 private:
  void choose(const Rgb& color);
  void commitHex();
  void openChooser();
  void refresh();
  void retranslate();
  void showError(const QString& text);

  ColorKind m_kind;
  std::vector<NamedColor> m_presets;
  Rgb m_color{0, 0, 0};
  std::optional<Rgb> m_background;
  QString m_label;
  QString m_shownHex;
  QLabel* m_title = nullptr;
  QLabel* m_wheelLabel = nullptr;
  QLabel* m_hexLabel = nullptr;
  std::vector<QPushButton*> m_swatches;
  QPushButton* m_wheel = nullptr;
  QLineEdit* m_hex = nullptr;
  QLabel* m_error = nullptr;
  QLabel* m_contrast = nullptr;
  QWidget* m_bar = nullptr;
};

}  // namespace linewright::ui
