// What the compare picker chooses: two files or two folders.
#pragma once

namespace oc::model {

enum class ComparePickKind { Files, Folders };

}  // namespace oc::model
