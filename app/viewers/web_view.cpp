#include "viewers/web_view.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "model/string_table.h"
#include "viewers/web_page_handler.h"
#include "viewers/web_scheme.h"

namespace oc::viewers {

using oc::model::L;

WebPage::WebPage(QWebEngineProfile *profile, WebPageHandler *handler, QObject *parent)
    : QWebEnginePage(profile, parent),
      handler_(handler),
      opener_([](const QUrl &url) { QDesktopServices::openUrl(url); }) {
  // target="_blank" follows the link rule and never makes a window.
  connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
    if (request.isUserInitiated()) openOutside(request.requestedUrl());
  });
}

bool WebPage::openOutside(const QUrl &url) {
  const QString scheme = url.scheme().toLower();
  if (scheme != u"http" && scheme != u"https" && scheme != u"mailto") return false;
  opener_(url);
  return true;
}

bool WebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) {
  const QUrl current = handler_->current();
  // The view's own load. A form posted to the page or a refresh of it
  // would come back as the engine's error page or loop; neither is ours.
  if (isMainFrame && url == current && type == NavigationTypeTyped) return true;
  if (isMainFrame && url.hasFragment() && url.adjusted(QUrl::RemoveFragment) == current &&
      type == NavigationTypeLinkClicked)
    return true;  // a jump within the page
  if (type == NavigationTypeLinkClicked && isMainFrame) openOutside(url);
  // Everything else (other schemes, file:, refreshes, form posts, frames)
  // would replace or extend the page with content nobody asked to run.
  return false;
}

WebPreview::WebPreview(QWidget *parent) : QWebEngineView(parent) {
  // No storage name: off the record, held in memory, one per view.
  profile_ = new QWebEngineProfile(this);
  handler_ = new WebPageHandler(profile_);
  profile_->installUrlSchemeHandler(pageScheme, handler_);
  page_ = new WebPage(profile_, handler_, this);
  QWebEngineSettings *settings = page_->settings();
  settings->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
  settings->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
  page_->setBackgroundColor(Qt::transparent);
  setPage(page_);
  setAcceptDrops(false);
}

WebPreview::~WebPreview() {
  // The engine requires the page gone before its profile.
  delete page_;
}

void WebPreview::showPage(const QString &html, std::optional<QByteArray> utf8) {
  if (last_ && *last_ == html) return;
  last_ = html;
  ++loads_;
  // Load results are not observed: a spurious failure can follow a good load.
  page_->load(handler_->serve(utf8 ? std::move(*utf8) : html.toUtf8()));
}

void WebPreview::contextMenuEvent(QContextMenuEvent *event) {
  auto *menu = new QMenu(this);
  menu->setAttribute(Qt::WA_DeleteOnClose);
  QAction *copy = menu->addAction(L::t(u"copy"), this, [this] { triggerPageAction(QWebEnginePage::Copy); });
  copy->setEnabled(hasSelection());
  menu->addAction(L::t(u"selectAll"), this, [this] { triggerPageAction(QWebEnginePage::SelectAll); });
  menu->popup(event->globalPos());
}

WebPreview *makeWeb(QWidget *parent) { return new WebPreview(parent); }

}  // namespace oc::viewers
