// The script-free web page view: one page on its own in-memory profile,
// page scripts off, no background of its own, served from memory on the
// private scheme, and loaded again only when its text changes. Links leave
// for the desktop's opener; no navigation ever replaces the page.
// The document preview and the Markdown reader both build theirs with
// makeWeb().
#pragma once

#include <QString>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <optional>

class QWebEngineProfile;

namespace oc::viewers {

class WebPageHandler;

// Opens a link outside the program; QDesktopServices::openUrl unless a
// test puts its own.
using LinkOpener = std::function<void(const QUrl &)>;

class WebPage final : public QWebEnginePage {
  Q_OBJECT

 public:
  WebPage(QWebEngineProfile *profile, WebPageHandler *handler, QObject *parent);
  void setLinkOpener(LinkOpener opener) { opener_ = std::move(opener); }

 protected:
  bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
  // A page's console talk (refused loads among it) is no message of ours.
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                const QString &) override {}

 private:
  // A clicked http, https or mailto link goes to the opener.
  bool openOutside(const QUrl &url);

  WebPageHandler *handler_;
  LinkOpener opener_;
};

class WebPreview final : public QWebEngineView {
  Q_OBJECT

 public:
  explicit WebPreview(QWidget *parent = nullptr);
  ~WebPreview() override;

  // Shows html unless it equals the text handed over last; the first call
  // loads even the empty text (a blank page). utf8, when given, is html
  // already converted (a worker made it), saving the main thread the work.
  void showPage(const QString &html, std::optional<QByteArray> utf8 = std::nullopt);

  // Loads handed to the engine so far.
  int loads() const { return loads_; }
  QWebEngineProfile *pageProfile() const { return profile_; }
  void setLinkOpener(LinkOpener opener) { page_->setLinkOpener(std::move(opener)); }

 protected:
  // Copy and Select All only: the engine's own menu offers "View Source",
  // which would open a window.
  void contextMenuEvent(QContextMenuEvent *event) override;

 private:
  QWebEngineProfile *profile_;
  WebPageHandler *handler_;
  WebPage *page_;
  std::optional<QString> last_;
  int loads_ = 0;
};

// A new, empty, configured web page view.
WebPreview *makeWeb(QWidget *parent = nullptr);

}  // namespace oc::viewers
