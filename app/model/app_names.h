// The names under which the application keeps its settings and data:
// settings in ~/.config/Brovane/OlmarisCode.conf, the data folder (holding
// the session file) in ~/.local/share/Brovane/OlmarisCode.
#pragma once

#include <QString>

namespace oc::model {

inline constexpr char kOrganisationName[] = "Brovane";
inline constexpr char kApplicationName[] = "OlmarisCode";
inline constexpr char kSessionFileName[] = "session.json";

// Sets the organisation and application names on the running application.
// No display name is set: under X11 Qt appends it to every window title.
void applyApplicationNames();

// The full path of the session file in the application's data folder.
QString sessionFilePath();

}  // namespace oc::model
