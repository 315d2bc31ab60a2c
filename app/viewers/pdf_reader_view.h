// The reader a PDF tab shows: a toolbar row, then the page view with the
// optional contents list and thumbnail column, or the password form while
// the file is locked, or a placeholder when it is no readable PDF. It obeys
// the zoom and find commands of the command bus while it is visible.
#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include "viewers/pdf_page_view.h"
#include "viewers/pdf_thumbnails.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QFrame;

namespace oc::viewers {

class PdfController;

class PdfReaderView : public QWidget {
  Q_OBJECT

 public:
  enum class Content { placeholder, unlockForm, pages };

  explicit PdfReaderView(const QString &path, QWidget *parent = nullptr);
  ~PdfReaderView() override;

  // The workspace re-pointed the tab (a rename or a move): load again.
  void setPath(const QString &path);
  const QString &path() const { return path_; }

  PdfController *controller() const { return ctl_; }
  Content content() const;
  PdfPageView *pageView() const { return pageView_; }
  PdfThumbnails *thumbnails() const { return thumbnails_; }
  QListWidget *outlineList() const { return outlineList_; }

  // The toolbar's items, in their order.
  QToolButton *outlineButton() const { return outlineButton_; }
  QToolButton *thumbnailsButton() const { return thumbnailsButton_; }
  QToolButton *prevPageButton() const { return prevPageButton_; }
  QToolButton *nextPageButton() const { return nextPageButton_; }
  QLineEdit *pageField() const { return pageField_; }
  QLabel *pageCountLabel() const { return pageCountLabel_; }
  QToolButton *zoomOutButton() const { return zoomOutButton_; }
  QToolButton *zoomInButton() const { return zoomInButton_; }
  QToolButton *fitButton() const { return fitButton_; }
  QToolButton *twoPagesButton() const { return twoPagesButton_; }
  QToolButton *rotateButton() const { return rotateButton_; }
  QLineEdit *searchField() const { return searchField_; }
  QToolButton *findPrevButton() const { return findPrevButton_; }
  QToolButton *findNextButton() const { return findNextButton_; }
  QLabel *statusLabel() const { return statusLabel_; }

  // The unlock form's items.
  QLineEdit *passwordField() const { return passwordField_; }
  QLabel *wrongPasswordLabel() const { return wrongPasswordLabel_; }
  QPushButton *unlockButton() const { return unlockButton_; }

 private:
  QWidget *makeToolbar();
  QWidget *makePlaceholder();
  QWidget *makeUnlockForm();
  void refresh();
  void refreshOutline();
  void refreshButtons();
  void goToTypedPage();
  void tryUnlock();
  void onCommand(const QString &name);

  QString path_;
  PdfController *ctl_;
  bool wrongPassword_ = false;

  QToolButton *outlineButton_ = nullptr;
  QToolButton *thumbnailsButton_ = nullptr;
  QToolButton *prevPageButton_ = nullptr;
  QToolButton *nextPageButton_ = nullptr;
  QLineEdit *pageField_ = nullptr;
  QLabel *pageCountLabel_ = nullptr;
  QToolButton *zoomOutButton_ = nullptr;
  QToolButton *zoomInButton_ = nullptr;
  QToolButton *fitButton_ = nullptr;
  QToolButton *twoPagesButton_ = nullptr;
  QToolButton *rotateButton_ = nullptr;
  QLineEdit *searchField_ = nullptr;
  QToolButton *findPrevButton_ = nullptr;
  QToolButton *findNextButton_ = nullptr;
  QLabel *statusLabel_ = nullptr;

  QStackedWidget *stack_ = nullptr;
  QWidget *placeholder_ = nullptr;
  QWidget *unlockForm_ = nullptr;
  QWidget *pagesArea_ = nullptr;
  QHBoxLayout *pagesLayout_ = nullptr;
  QListWidget *outlineList_ = nullptr;
  QFrame *outlineDivider_ = nullptr;
  QPointer<PdfThumbnails> thumbnails_;
  QPointer<QFrame> thumbnailsDivider_;
  QPointer<PdfPageView> pageView_;

  QLineEdit *passwordField_ = nullptr;
  QLabel *wrongPasswordLabel_ = nullptr;
  QPushButton *unlockButton_ = nullptr;
};

}  // namespace oc::viewers
