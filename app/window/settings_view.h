// The settings form: colour theme, editor font size, soft wrap, interface
// language and the core's version. It keeps no state of its own: every
// control shows its stored preference, writes it the moment it changes, and
// follows a change made elsewhere. Opening and closing write nothing.
//
// Two hosts show it: the Settings window below and the editor area's sheet.
// Its OK button closes whichever window holds it.
#pragma once

#include <QDialog>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace oc::model {
class Prefs;
}

namespace oc::window {

class SettingsView final : public QWidget {
  Q_OBJECT

 public:
  // The stepper's bounds.
  static constexpr double kMinFontSize = 9;
  static constexpr double kMaxFontSize = 32;

  // prefs must outlive the view.
  explicit SettingsView(oc::model::Prefs &prefs, QWidget *parent = nullptr);

  QComboBox *themeBox() const { return theme_; }
  QLabel *fontSizeLabel() const { return fontSize_; }
  QToolButton *smallerButton() const { return smaller_; }
  QToolButton *largerButton() const { return larger_; }
  QCheckBox *wrapBox() const { return wrap_; }
  QComboBox *languageBox() const { return language_; }
  QLabel *coreVersionLabel() const { return coreVersion_; }
  QPushButton *okButton() const { return ok_; }
  QFormLayout *form() const { return form_; }

  // The label of a stored size: its whole part, toward zero.
  static QString sizeText(double size);

 private:
  // Texts in the language of the moment; the controls' values untouched.
  void relabel();
  // Each control from its preference, without writing anything back.
  void fillTheme();
  void fillFontSize();
  void fillWrap();
  void fillLanguage();
  void follow(const QString &key);
  void step(double by);

  oc::model::Prefs &prefs_;
  QFormLayout *form_;
  QLabel *themeLabel_;
  QComboBox *theme_;
  QLabel *fontSize_;
  QToolButton *smaller_;
  QToolButton *larger_;
  QCheckBox *wrap_;
  QLabel *languageLabel_;
  QComboBox *language_;
  QLabel *coreVersion_;
  QPushButton *ok_;
};

// The application's Settings window: the form in a fixed 420×340 window of
// its own over the main window, not modal, made on first use and deleted
// when it closes. There is one per owner.
class SettingsWindow final : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kWidth = 420;
  static constexpr int kHeight = 340;

  explicit SettingsWindow(oc::model::Prefs &prefs, QWidget *parent = nullptr);

  SettingsView *view() const { return view_; }

  // Shows owner's one Settings window, centred on owner when it is made;
  // raises the open one.
  static SettingsWindow *present(oc::model::Prefs &prefs, QWidget &owner);

 private:
  SettingsView *view_;
};

}  // namespace oc::window
