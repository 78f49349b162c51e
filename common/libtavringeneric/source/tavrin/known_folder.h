// The user's local application data folder.
//
// Failures: an empty result, whatever the reason.
#pragma once

#include <string>

namespace TavrinDesk {

// Created when missing; empty when the system cannot give it or create it.
std::wstring getLocalAppDataFolder();

}  // namespace TavrinDesk
