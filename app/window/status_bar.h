// The one-line strip under a text tab's editor: caret and selection, the
// word count, the document's warning, the encoding, line-ending and
// language menus, and the badge once the session has been saved. It
// observes one document at a time; the figures of the word count stay
// when the document changes, until the new one's count arrives.
#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include "window/word_count.h"

class QLabel;
class QMenu;
class QToolButton;

#include "model/editor_document.h"

namespace oc::model {
class EditorDocument;
class Workspace;
}  // namespace oc::model

namespace oc::window {

class UnsavedGuard;

class StatusBar final : public QWidget {
  Q_OBJECT

 public:
  // From this many UTF-16 units the caret waits for a pause in typing.
  static constexpr qsizetype kBigText = 1 << 20;
  static constexpr int kBigTextPauseMs = 60;

  StatusBar(oc::model::Workspace &ws, oc::model::EditorDocument *doc, UnsavedGuard &guard,
            QWidget *parent = nullptr, WordCount::Runner countRunner = {});

  // The window's status bar: it observes the active tab while that is a
  // text tab.
  static StatusBar *forActiveTab(oc::model::Workspace &ws, UnsavedGuard &guard, QWidget *parent);

  void setDocument(oc::model::EditorDocument *doc);
  oc::model::EditorDocument *document() const { return doc_; }

  // The core's lists, fetched once per process.
  static const QStringList &encodings();
  static const QStringList &languages();

  // Parts, for tests and the benchmark.
  WordCount &wordCount() { return count_; }
  QLabel *caretLabel() const { return caret_; }
  QLabel *selectionLabel() const { return selection_; }
  QLabel *wordsLabel() const { return words_; }
  QWidget *warningItem() const { return warning_; }
  QLabel *warningLabel() const { return warningText_; }
  QToolButton *encodingButton() const { return encodingButton_; }
  QToolButton *eolButton() const { return eolButton_; }
  QToolButton *languageButton() const { return languageButton_; }
  QWidget *sessionBadge() const { return badge_; }
  QMenu *encodingMenu() const;
  QMenu *eolMenu() const;
  QMenu *languageMenu() const;
  // Runs the coalesced caret update now.
  void updateNow();

 private:
  QToolButton *menuButton(QMenu *menu);
  void buildEncodingMenu(QMenu *menu);
  void buildEolMenu(QMenu *menu);
  void buildLanguageMenu(QMenu *menu);
  void showCaret();
  void showWords();
  void showDocument();
  void showBadge();
  QAction *checkable(QAction *action);
  void showChecks();
  void reopenWith(const QString &encoding);

  oc::model::Workspace &ws_;
  UnsavedGuard &guard_;
  QPointer<oc::model::EditorDocument> doc_;
  QList<QMetaObject::Connection> docConnections_;
  WordCount count_;
  // Caret and selection are shown once per event-loop turn, and in a big
  // text once typing pauses: reading the caret walks the text before it.
  QTimer caretUpdate_;
  QLabel *caret_ = nullptr;
  QLabel *selection_ = nullptr;
  QLabel *words_ = nullptr;
  QWidget *warning_ = nullptr;
  QLabel *warningText_ = nullptr;
  QToolButton *encodingButton_ = nullptr;
  QToolButton *eolButton_ = nullptr;
  QToolButton *languageButton_ = nullptr;
  QWidget *badge_ = nullptr;
  QList<QAction *> reopenActions_;
  QList<QAction *> convertActions_;
  QAction *convertBom_ = nullptr;
  QList<QAction *> eolActions_;
  QList<QAction *> languageActions_;
};

}  // namespace oc::window
