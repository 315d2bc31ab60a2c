#include "window/go_to_line.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <charconv>

#include "model/editor_document.h"
#include "model/number_text.h"
#include "model/string_table.h"
#include "model/workspace.h"

namespace oc::window {

using oc::model::L;

namespace {

bool trimmed(QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; }

}  // namespace

std::optional<qint64> parseLineNumber(QStringView text) {
  qsizetype from = 0, to = text.size();
  while (from < to && trimmed(text[from])) ++from;
  while (to > from && trimmed(text[to - 1])) --to;
  QStringView number = text.sliced(from, to - from);
  // The sign and digits are checked here: a general number parser would
  // also take surrounding line breaks or another script's digits.
  std::string ascii;
  ascii.reserve(size_t(number.size()));
  for (qsizetype i = 0; i < number.size(); ++i) {
    const char16_t c = number[i].unicode();
    const bool sign = i == 0 && (c == u'+' || c == u'-');
    if (!sign && (c < u'0' || c > u'9')) return std::nullopt;
    ascii.push_back(char(c));
  }
  // from_chars takes "-" but not "+".
  const char *begin = ascii.data() + (!ascii.empty() && ascii[0] == '+' ? 1 : 0);
  const char *end = ascii.data() + ascii.size();
  if (begin == end || (end - begin == 1 && *begin == '-')) return std::nullopt;
  qint64 value = 0;
  const auto [ptr, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || ptr != end) return std::nullopt;
  return value;
}

qsizetype GoToLineView::lineCount(const oc::model::Workspace &workspace) {
  const oc::model::EditorDocument *doc = workspace.active();
  return doc ? doc->text().count(u'\n') + 1 : 1;
}

GoToLineView::GoToLineView(oc::model::Workspace &workspace, QDialog &host)
    : QWidget(&host),
      workspace_(workspace),
      host_(host),
      title_(new QLabel(L::t(u"goToLine"), this)),
      field_(new QLineEdit(this)),
      cancel_(new QPushButton(L::t(u"cancel"), this)),
      ok_(new QPushButton(L::t(u"ok"), this)) {
  host_.setWindowTitle(L::t(u"goToLine"));
  host_.setWindowModality(Qt::WindowModal);
  setMinimumWidth(kMinimumWidth);
  QFont bold = title_->font();
  bold.setBold(true);
  title_->setFont(bold);
  field_->setPlaceholderText(QStringLiteral("1 \u2013 ") +
                             oc::model::decimalText(lineCount(workspace_)));
  // Return in the field reaches the default button (the host finds it
  // among its descendants); Escape rejects the host.
  ok_->setDefault(true);
  cancel_->setAutoDefault(false);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cancel_);
  buttons->addWidget(ok_);
  auto *layout = new QVBoxLayout(this);
  layout->setSpacing(10);
  layout->addWidget(title_);
  layout->addWidget(field_);
  layout->addLayout(buttons);

  connect(cancel_, &QPushButton::clicked, &host_, &QDialog::reject);
  // Only here: Return in the field already presses this button, so also
  // following the field's returnPressed would run go() twice.
  connect(ok_, &QPushButton::clicked, this, &GoToLineView::go);
}

void GoToLineView::showEvent(QShowEvent *event) {
  QWidget::showEvent(event);
  field_->setFocus(Qt::OtherFocusReason);
}

void GoToLineView::go() {
  if (const std::optional<qint64> line = parseLineNumber(field_->text()))
    workspace_.goToLine(*line);
  host_.accept();
}

}  // namespace oc::window
