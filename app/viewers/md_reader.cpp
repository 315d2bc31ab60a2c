/*
 * Turns a Markdown document into a page with a heading list. A new revision, a change of
 * appearance or a new stored text scale leads to run(), which names the inputs in a key and hands
 * a work function to the job. The result comes back through deliver(), which fills the web view
 * and the list and then calls layoutContent(). That method places both from the content width, the
 * user's choice and whether there are headings. The scale is not kept here: the buttons write the
 * preference, and its change signal updates label and page.
 */
#include "viewers/md_reader.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWebEngineScript>
#include <algorithm>
#include <cmath>

#include "editor/appearance.h"
#include "model/command_bus.h"
#include "model/core_text.h"
#include "model/editor_document.h"
#include "model/number_text.h"
#include "model/prefs.h"
#include "model/string_table.h"
#include "viewers/md_reader_scale.h"
#include "viewers/md_reader_script.h"
#include "viewers/viewer_chrome.h"
#include "viewers/web_view.h"

namespace oc::viewers {

using oc::model::CommandBus;
using oc::model::L;
using oc::model::Prefs;

namespace {

constexpr char accent[] = "#E5A50A";
constexpr int slideMs = 180;
constexpr int shadowRoom = 8;  // px beside the drawer for its shadow

}  // namespace

ReaderCore ReaderCore::real() {
  return {[](std::string_view markdown, bool dark, std::string_view accentColour, float scale) {
            return oc::client::markdownReaderPage(markdown, dark, accentColour, scale);
          },
          [](std::string_view markdown) { return oc::client::markdownOutline(markdown); }};
}

MarkdownReaderView::MarkdownReaderView(oc::model::EditorDocument *doc, Prefs &prefs,
                                       oc::editor::Appearance &appearance, ReaderCore core, QWidget *parent)
    : QWidget(parent), doc_(doc), prefs_(prefs), appearance_(appearance), core_(std::move(core)) {
  auto *column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  column->addWidget(makeToolbar());
  column->addWidget(divider(this, QFrame::HLine));

  // The content is placed by hand: the list docks beside the page or
  // lies over it as a drawer, by the width alone.
  content_ = new QWidget(this);
  // No layout manages the children of content_, so its resize events, caught in eventFilter(), are
  // what keeps them fitted.
  content_->installEventFilter(this);
  column->addWidget(content_, 1);
  web_ = makeWeb(content_);
  web_->showPage(html_);  // a blank page until the first result
  tocDivider_ = divider(content_, QFrame::VLine);
  tocDivider_->hide();
  tocHost_ = new QWidget(content_);
  tocHost_->hide();
  toc_ = new ReaderHeadingList(tocHost_);
  slide_ = new QPropertyAnimation(tocHost_, "pos", this);
  slide_->setDuration(slideMs);
  slide_->setEasingCurve(QEasingCurve::OutCubic);
  // The same animation slides the drawer in and out. When it ends, placement_ tells which way it
  // went, and the host is hidden only after a slide out.
  connect(slide_, &QPropertyAnimation::finished, this, [this] {
    if (placement_ != TocPlacement::drawer) tocHost_->hide();
  });
  connect(toc_, &ReaderHeadingList::headingClicked, this, &MarkdownReaderView::jumpTo);

  job_ = std::make_unique<KeyedJob<Result>>(this, std::chrono::milliseconds(0),
                                            [this](Result r) { deliver(std::move(r)); });
  if (doc_) connect(doc_, &oc::model::EditorDocument::revisionChanged, this, &MarkdownReaderView::run);
  connect(&appearance_, &oc::editor::Appearance::changed, this, &MarkdownReaderView::run);
  // The label is updated here and not in setScale(), so a scale set by another reader shows up as
  // well.
  connect(&prefs_, &Prefs::changed, this, [this](const QString &key) {
    if (key != Prefs::readerScale) return;
    scaleLabel_->setText(readerScaleLabel(scale()));
    run();
  });
  connect(&CommandBus::instance(), &CommandBus::command, this, &MarkdownReaderView::onCommand);
  run();
}

MarkdownReaderView::~MarkdownReaderView() { slide_->stop(); }

QWidget *MarkdownReaderView::makeToolbar() {
  auto *bar = new QWidget(this);
  auto *row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 5, 8, 5);
  row->setSpacing(8);
  contentsButton_ = toolButton(bar, "view-list-tree", QStringLiteral("☰"), u"outline");
  auto *title = new QLabel(L::t(u"readerMode"), bar);
  QFont headline = title->font();
  headline.setWeight(QFont::DemiBold);
  title->setFont(headline);
  smallerButton_ = toolButton(bar, "format-font-size-less", QStringLiteral("A−"), u"zoomOut");
  scaleLabel_ = new QLabel(readerScaleLabel(scale()), bar);
  scaleLabel_->setFont(digitsFont(font()));
  scaleLabel_->setForegroundRole(QPalette::PlaceholderText);
  largerButton_ = toolButton(bar, "format-font-size-more", QStringLiteral("A+"), u"zoomIn");
  editButton_ = toolButton(bar, "document-edit", QStringLiteral("✎"), u"edit");
  row->addWidget(contentsButton_);
  row->addWidget(title);
  row->addStretch(1);
  row->addWidget(smallerButton_);
  row->addWidget(scaleLabel_);
  row->addWidget(largerButton_);
  row->addWidget(editButton_);
  connect(contentsButton_, &QToolButton::clicked, this, &MarkdownReaderView::toggleHeadingList);
  connect(smallerButton_, &QToolButton::clicked, this, &MarkdownReaderView::smaller);
  connect(largerButton_, &QToolButton::clicked, this, &MarkdownReaderView::larger);
  // doc_ is a guarded pointer that turns null when the document is deleted, so a late click does
  // nothing.
  connect(editButton_, &QToolButton::clicked, this, [this] {
    if (doc_) doc_->setReaderMode(false);
  });
  return bar;
}

double MarkdownReaderView::scale() const { return storedReaderScale(prefs_); }

// Written at once: every reader, now and later, follows the stored value.
void MarkdownReaderView::setScale(double scale) { prefs_.setReal(Prefs::readerScale, scale); }
void MarkdownReaderView::smaller() { setScale(smallerReaderScale(scale())); }
void MarkdownReaderView::larger() { setScale(largerReaderScale(scale())); }
void MarkdownReaderView::resetScale() { setScale(1.0); }

// An empty showToc_ means the list follows the width. The first click stores the opposite of that:
// false in a wide pane, true in a narrow one. Without headings the choice still flips, but the
// list stays hidden.
void MarkdownReaderView::toggleHeadingList() {
  showToc_ = !showToc_.value_or(paneWide_);
  layoutContent();
}

void MarkdownReaderView::jumpTo(const QString &anchor) {
  // The anchor stays readable through pendingJump() until control returns to the event loop, where
  // the zero timer clears it.
  jump_ = anchor;
  QTimer::singleShot(0, this, [this] { jump_.reset(); });
  // The application's world runs scripts while the page's own are off; the
  // answer is of no interest (a missing anchor simply does nothing).
  web_->page()->runJavaScript(scrollToAnchorScript(anchor), QWebEngineScript::ApplicationWorld,
                              [](const QVariant &) {});
}

void MarkdownReaderView::run() {
  if (!doc_) return;
  // The key holds the document, revision, darkness and exact scale, ending for example in
  // "-12-true-1.1". 0.7 and 0.7000000000000001 give different keys although both are labelled 70%.
  const QString key = doc_->id().toString(QUuid::WithoutBraces).toUpper() + u'-' +
                      oc::model::decimalText(doc_->revision()) + u'-' +
                      (appearance_.effectiveDark() ? QStringLiteral("true") : QStringLiteral("false")) + u'-' +
                      shortestDecimal(scale());
  job_->restart(key, [this]() -> KeyedJob<Result>::Step {
    if (!doc_) return {};
    QString text = doc_->text();
    // The work function owns copies of the text, settings and core calls and does not capture
    // this, so it touches neither the widget nor the document while it runs.
    return {std::nullopt, [text = std::move(text), dark = appearance_.effectiveDark(), scale = float(scale()),
                           page = core_.page, outline = core_.outline]() mutable {
              const std::string utf8 = takeUtf8(text);
              const std::string html = page(utf8, dark, accent, scale);
              // The bytes are copied into the result because html ends with this function. Page
              // and outline are made from the same UTF-8 text, so they describe the same state of
              // the document.
              Result result{oc::model::fromCore(html), QByteArray(html.data(), qsizetype(html.size())), {}};
              for (const oc::MdHeading &heading : outline(utf8))
                result.headings.append(
                    {int(heading.level), oc::model::fromCore(heading.text), oc::model::fromCore(heading.anchor)});
              return result;
            }};
  });
}

void MarkdownReaderView::deliver(Result result) {
  html_ = std::move(result.html);
  web_->showPage(html_, std::move(result.utf8));
  toc_->setHeadings(result.headings);
  // Must follow setHeadings(): a result that gains its first heading or loses its last one changes
  // whether the list is shown.
  layoutContent();
}

bool MarkdownReaderView::eventFilter(QObject *watched, QEvent *event) {
  if (watched == content_ && event->type() == QEvent::Resize) layoutContent();
  return QWidget::eventFilter(watched, event);
}

// Safe to repeat at any time, it compares the new placement with the previous one to tell an
// opening or closing drawer from a mere resize.
void MarkdownReaderView::layoutContent() {
  const int width = content_->width();
  const int height = content_->height();
  const bool wide = width >= wideFrom;
  if (!laidOut_ || wide != paneWide_) paneWide_ = wide;
  laidOut_ = true;
  // The user's choice wins over the width, but an empty list is not shown in either layout.
  const bool visible = showToc_.value_or(wide) && !toc_->headings().isEmpty();
  const TocPlacement before = placement_;
  placement_ = !visible ? TocPlacement::hidden : wide ? TocPlacement::docked : TocPlacement::drawer;

  if (placement_ == TocPlacement::docked) {
    // A slide still running would move the docked list, and its finished handler would hide it, as
    // the placement is no longer drawer.
    slide_->stop();
    // Setting null deletes the drawer's shadow; the drawer branch makes a new one when needed.
    toc_->setGraphicsEffect(nullptr);
    tocHost_->setGeometry(0, 0, dockedWidth, height);
    toc_->setGeometry(0, 0, dockedWidth, height);
    tocHost_->show();
    tocDivider_->setGeometry(dockedWidth, 0, 1, height);
    tocDivider_->show();
    // At a width of 640 the list takes 0 to 219, the divider 220, and the page the remaining 419
    // px from 221.
    web_->setGeometry(dockedWidth + 1, 0, std::max(width - dockedWidth - 1, 0), height);
    return;
  }
  tocDivider_->hide();
  web_->setGeometry(0, 0, width, height);
  if (placement_ == TocPlacement::drawer) {
    // Three quarters of the pane, up to 260 px: a width of 300 gives 225, a width of 400 gives
    // 260.
    const int drawerWidth = int(std::lround(std::min(0.75 * width, double(drawerMost))));
    if (!toc_->graphicsEffect()) {
      auto *shadow = new QGraphicsDropShadowEffect(toc_);
      shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.33));
      shadow->setBlurRadius(6);
      shadow->setOffset(0, 0);
      toc_->setGraphicsEffect(shadow);
    }
    toc_->setGeometry(0, 0, drawerWidth, height);
    tocHost_->raise();
    const QSize host(drawerWidth + shadowRoom, height);
    // A drawer that was not open before starts wholly outside the left edge, at x = -268 for a 260
    // px drawer with its shadow room.
    if (before != TocPlacement::drawer) {
      tocHost_->setGeometry(QRect(QPoint(-host.width(), 0), host));
      tocHost_->show();
      slide_->stop();
      slide_->setStartValue(QPoint(-host.width(), 0));
      slide_->setEndValue(QPoint(0, 0));
      slide_->start();
    } else if (slide_->state() == QAbstractAnimation::Running) {
      // During the slide only the size follows the pane, as the position belongs to the animation.
      tocHost_->resize(host);
    } else {
      tocHost_->setGeometry(QRect(QPoint(0, 0), host));
    }
    return;
  }
  slide_->stop();
  // The slide out starts from the current position, which may be halfway in, and the finished
  // handler hides the host. Another layout during that slide finds the placement already hidden
  // and hides the host at once.
  if (before == TocPlacement::drawer && tocHost_->isVisible()) {
    slide_->setStartValue(tocHost_->pos());
    slide_->setEndValue(QPoint(-tocHost_->width(), 0));
    slide_->start();
  } else {
    tocHost_->hide();
  }
}

void MarkdownReaderView::onCommand(const QString &name) {
  // Each reader hears the command, but the scale is shared: if two readers obeyed one zoomIn, 1.0
  // would become 1.2 instead of 1.1.
  if (!isVisible()) return;
  if (name == CommandBus::zoomIn)
    larger();
  else if (name == CommandBus::zoomOut)
    smaller();
  else if (name == CommandBus::zoomReset)
    resetScale();
}

}  // namespace oc::viewers
