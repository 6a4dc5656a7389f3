#pragma once

// The name under which the desktop knows the program (its desktop file is this name with
// ".desktop"), set once in the root CMakeLists.txt. A machine's name, never shown as a title:
// the user reads "Зорвел".

inline constexpr char kProgramId[] = ZORVEL_APP_ID;
