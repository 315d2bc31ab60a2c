// The reading mode of a Markdown document: the core's reader page in a
// script-free web view, the document's headings beside it (docked when the
// pane is at least 640 px wide) or in a drawer over it, and a toolbar for
// the list, the text size and the way back to the editor. Page and
// headings are made on a worker whenever the text, light/dark or the
// stored text scale change, and only the newest result is shown. It obeys
// the zoom commands of the command bus while it is visible.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core_client.h"
#include "viewers/keyed_job.h"
#include "viewers/md_reader_toc.h"

class QFrame;
class QLabel;
class QPropertyAnimation;
class QToolButton;

namespace oc::model {
class EditorDocument;
class Prefs;
}  // namespace oc::model
namespace oc::editor {
class Appearance;
}

namespace oc::viewers {

class WebPreview;

// The core calls a reader makes; the real ones unless a test fakes them.
struct ReaderCore {
  std::function<std::string(std::string_view markdown, bool dark, std::string_view accent, float scale)> page;
  std::function<std::vector<oc::MdHeading>(std::string_view markdown)> outline;
  static ReaderCore real();
};

class MarkdownReaderView final : public QWidget {
  Q_OBJECT

 public:
  enum class TocPlacement { hidden, docked, drawer };
  static constexpr int wideFrom = 640;     // px of content width that dock the list
  static constexpr int dockedWidth = 220;  // px
  static constexpr int drawerMost = 260;   // px

  MarkdownReaderView(oc::model::EditorDocument *doc, oc::model::Prefs &prefs,
                     oc::editor::Appearance &appearance, ReaderCore core = ReaderCore::real(),
                     QWidget *parent = nullptr);
  ~MarkdownReaderView() override;

  double scale() const;
  void smaller();
  void larger();
  void resetScale();
  // The list button: flips the user's choice, which then holds in both layouts.
  void toggleHeadingList();
  // Scrolls the page to the heading with this anchor; one the page lacks
  // does nothing.
  void jumpTo(const QString &anchor);

  std::optional<bool> showToc() const { return showToc_; }
  bool paneWide() const { return paneWide_; }
  TocPlacement tocPlacement() const { return placement_; }
  std::optional<QString> pendingJump() const { return jump_; }
  const QString &pageText() const { return html_; }

  WebPreview *webView() const { return web_; }
  ReaderHeadingList *headingList() const { return toc_; }
  QWidget *contentArea() const { return content_; }
  QToolButton *contentsButton() const { return contentsButton_; }
  QToolButton *smallerButton() const { return smallerButton_; }
  QToolButton *largerButton() const { return largerButton_; }
  QToolButton *editButton() const { return editButton_; }
  QLabel *scaleLabel() const { return scaleLabel_; }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  struct Result {
    QString html;
    QByteArray utf8;
    QList<ReaderHeading> headings;
  };

  QWidget *makeToolbar();
  void setScale(double scale);
  void run();
  void deliver(Result result);
  void layoutContent();
  void onCommand(const QString &name);

  QPointer<oc::model::EditorDocument> doc_;
  oc::model::Prefs &prefs_;
  oc::editor::Appearance &appearance_;
  ReaderCore core_;

  QString html_;
  std::optional<bool> showToc_;
  bool paneWide_ = true;
  bool laidOut_ = false;
  std::optional<QString> jump_;
  TocPlacement placement_ = TocPlacement::hidden;

  QToolButton *contentsButton_ = nullptr;
  QToolButton *smallerButton_ = nullptr;
  QToolButton *largerButton_ = nullptr;
  QToolButton *editButton_ = nullptr;
  QLabel *scaleLabel_ = nullptr;
  QWidget *content_ = nullptr;
  WebPreview *web_ = nullptr;
  // Holds the list with room for its shadow beside it when it is a drawer:
  // a shadow outside its own widget would lie under the page and not show.
  QWidget *tocHost_ = nullptr;
  ReaderHeadingList *toc_ = nullptr;
  QFrame *tocDivider_ = nullptr;
  QPropertyAnimation *slide_ = nullptr;
  std::unique_ptr<KeyedJob<Result>> job_;
};

}  // namespace oc::viewers
