// The live side preview of a text document: a table for CSV and TSV, the
// document itself (scripts blocked) for HTML, the core's rendered page for
// Markdown and anything else. It rebuilds 180 ms after the document's last
// revision or a light/dark change; typing faster than that rebuilds once.
// A shown page or table is only ever replaced by a newer result.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include "core_client.h"
#include "viewers/keyed_job.h"

namespace oc::model {
class EditorDocument;
class Prefs;
}  // namespace oc::model
namespace oc::editor {
class Appearance;
}

namespace oc::viewers {

class CsvTableView;
class WebPreview;

// The core calls a preview makes; the real ones unless a test fakes them.
struct PreviewCore {
  std::function<std::string(std::string_view text)> detectCsvDelimiter;
  std::function<oc::CsvTable(std::string_view text, std::string_view delimiter, uint32_t maxRows)> parseCsv;
  std::function<std::string(std::string_view markdown, bool dark, std::string_view accent)> markdownPreviewPage;
  static PreviewCore real();
};

// The line put before an HTML document's own text: its scripts never run,
// whatever the page says.
inline constexpr char htmlScriptBlock[] =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'\">";

class DocumentPreview final : public QWidget {
  Q_OBJECT

 public:
  DocumentPreview(oc::model::EditorDocument *doc, oc::model::Prefs &prefs,
                  oc::editor::Appearance &appearance, PreviewCore core = PreviewCore::real(),
                  QWidget *parent = nullptr);
  ~DocumentPreview() override;

  // Selects line n (1-based) of the document with its break; the editor
  // then scrolls to it, flashes it and takes the focus.
  void jump(int line);

  // The child now shown: one of the two is null.
  CsvTableView *tableView() const { return table_; }
  WebPreview *webView() const { return web_; }
  // The page text last handed to the web view.
  const QString &pageText() const { return html_; }

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  struct Page {
    QString html;
    std::optional<QByteArray> utf8;
  };
  using Result = std::variant<oc::CsvTable, Page>;

  bool tableKind() const;
  void placeChild();
  void run();
  void deliver(Result result);

  QPointer<oc::model::EditorDocument> doc_;
  oc::model::Prefs &prefs_;
  oc::editor::Appearance &appearance_;
  PreviewCore core_;
  CsvTableView *table_ = nullptr;
  WebPreview *web_ = nullptr;
  QString html_;
  std::unique_ptr<KeyedJob<Result>> job_;
};

}  // namespace oc::viewers
