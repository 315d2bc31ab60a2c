#include "viewers/document_preview.h"

#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include "editor/appearance.h"
#include "model/core_text.h"
#include "model/editor_document.h"
#include "viewers/csv_table_model.h"
#include "viewers/csv_table_view.h"
#include "viewers/web_view.h"

namespace oc::viewers {
namespace {

using namespace std::chrono_literals;

constexpr auto wait = 180ms;
constexpr qsizetype delimiterSample = 4000;  // grapheme clusters
constexpr uint32_t mostRows = 5000;
constexpr char accent[] = "#E5A50A";

// The first `count` grapheme clusters. The boundary finder reads its whole
// string up front, so it is handed a growing window, never the document.
QString firstClusters(const QString &text, qsizetype count) {
  for (qsizetype window = 4 * count;; window *= 4) {
    const QString part = text.left(window);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, part);
    qsizetype seen = 0, end = 0;
    while (seen < count && (end = finder.toNextBoundary()) >= 0) ++seen;
    // A boundary at the window's edge may not be one of the whole text.
    if (part.size() == text.size()) return seen < count ? part : part.left(end);
    if (seen == count && end < part.size()) return part.left(end);
  }
}

}  // namespace

PreviewCore PreviewCore::real() {
  return {[](std::string_view text) { return oc::client::detectCsvDelimiter(text); },
          [](std::string_view text, std::string_view delimiter, uint32_t maxRows) {
            return oc::client::parseCsv(text, delimiter, maxRows);
          },
          [](std::string_view markdown, bool dark, std::string_view accentColour) {
            return oc::client::markdownPreviewPage(markdown, dark, accentColour);
          }};
}

DocumentPreview::DocumentPreview(oc::model::EditorDocument *doc, oc::model::Prefs &prefs,
                                 oc::editor::Appearance &appearance, PreviewCore core, QWidget *parent)
    : QWidget(parent), doc_(doc), prefs_(prefs), appearance_(appearance), core_(std::move(core)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setMinimumWidth(200);
  job_ = std::make_unique<KeyedJob<Result>>(this, wait, [this](Result r) { deliver(std::move(r)); });
  placeChild();
  if (doc_) {
    connect(doc_, &oc::model::EditorDocument::revisionChanged, this, [this] { run(); });
    // The kind follows the language; the new child needs its first result.
    connect(doc_, &oc::model::EditorDocument::languageChanged, this, [this] {
      placeChild();
      job_->reset();
      run();
    });
  }
  connect(&appearance_, &oc::editor::Appearance::changed, this, [this] { run(); });
  // The pane makes a preview as it shows it; the same key on showing again
  // starts nothing new.
  run();
}

DocumentPreview::~DocumentPreview() = default;

bool DocumentPreview::tableKind() const { return doc_ && doc_->isCSV(); }

// A change between table and page replaces the child, and its state with it.
void DocumentPreview::placeChild() {
  const bool table = tableKind();
  if (table ? table_ != nullptr : web_ != nullptr) return;
  delete table_;
  delete web_;
  table_ = nullptr;
  web_ = nullptr;
  html_.clear();
  if (table) {
    table_ = new CsvTableView([this](int line) { jump(line); }, prefs_, appearance_, this);
    layout()->addWidget(table_);
  } else {
    web_ = makeWeb(this);
    layout()->addWidget(web_);
    web_->showPage(html_);  // a blank page until the first result
  }
}

void DocumentPreview::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  run();
}

void DocumentPreview::run() {
  if (!doc_) return;
  const QString key = doc_->id().toString(QUuid::WithoutBraces).toUpper() + u'-' +
                      decimalText(doc_->revision()) + u'-' +
                      (appearance_.effectiveDark() ? QStringLiteral("true") : QStringLiteral("false"));
  job_->restart(key, [this]() -> KeyedJob<Result>::Step {
    if (!doc_) return {};
    // Text and flag as they stand after the wait.
    QString text = doc_->text();
    const bool dark = appearance_.effectiveDark();
    if (doc_->isCSV()) {
      const std::string delimiter = doc_->language() == u"TSV"
                                        ? std::string("\t")
                                        : core_.detectCsvDelimiter(oc::model::toCore(firstClusters(text, delimiterSample)));
      return {std::nullopt, [text = std::move(text), delimiter, parse = core_.parseCsv]() mutable -> Result {
                const std::string utf8 = takeUtf8(text);
                return parse(utf8, delimiter, mostRows);
              }};
    }
    if (doc_->language() == u"HTML") return {Result(Page{QLatin1String(htmlScriptBlock) + text, std::nullopt}), {}};
    return {std::nullopt, [text = std::move(text), dark, render = core_.markdownPreviewPage]() mutable -> Result {
              const std::string page = render(takeUtf8(text), dark, accent);
              // Both forms made here: the web view serves the bytes as they are.
              return Page{oc::model::fromCore(page), QByteArray(page.data(), qsizetype(page.size()))};
            }};
  });
}

void DocumentPreview::deliver(Result result) {
  // A result of the other kind came from before a language change.
  if (auto *table = std::get_if<oc::CsvTable>(&result)) {
    if (table_) table_->setTable(std::move(*table));
  } else if (web_) {
    Page &page = std::get<Page>(result);
    html_ = std::move(page.html);
    web_->showPage(html_, std::move(page.utf8));
  }
}

void DocumentPreview::jump(int line) {
  if (doc_) doc_->select(doc_->rangeOfLine(line));
}

}  // namespace oc::viewers
