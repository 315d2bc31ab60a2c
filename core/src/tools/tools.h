// The text tools: a fixed catalogue of 49 one-text-in, one-text-out
// transformations run by id, plus the JSON check and the number summary
// that stand beside them.
#pragma once

#include <string>
#include <vector>

#include "frame/lib.h"
#include "frame/records.h"

namespace oc {

// A fresh copy of the whole catalogue, in its fixed order.
std::vector<ToolInfo> text_tools();
// Runs the tool whose id matches exactly; "unknown tool {id}" otherwise.
Result<std::string> run_text_tool(const std::string &id, const std::string &text);
// Where a text stops being JSON, as the reader reports it.
JsonCheck validate_json(const std::string &text);
// Count, sum and mean of the decimal numbers in a text.
NumberSummary summarize_numbers(const std::string &text);

}  // namespace oc
