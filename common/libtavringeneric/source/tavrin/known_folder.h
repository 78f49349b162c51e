// The user's local application data folder.
#pragma once

#include <string>

namespace TavrinDesk {

// Created when missing; empty when the system cannot give it.
std::wstring getLocalAppDataFolder();

}  // namespace TavrinDesk
