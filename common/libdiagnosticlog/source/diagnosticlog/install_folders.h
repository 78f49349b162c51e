// Where the sync client is installed by default, and where it keeps its service program.
#pragma once

namespace DiagnosticApp {

// The default install folders, without a trailing backslash.
constexpr wchar_t kX86BridgeFolder[] = L"C:\\Program Files (x86)\\Tavrin Bridge";
constexpr wchar_t kX86DeskFolder[] = L"C:\\Program Files (x86)\\Tavrin Desk";
constexpr wchar_t kBridgeFolder[] = L"C:\\Program Files\\Tavrin Bridge";
constexpr wchar_t kDeskFolder[] = L"C:\\Program Files\\Tavrin Desk";

// Below an install folder lies the client's sync service program at this relative path.
constexpr wchar_t kServiceProgramMarker[] = L"DesktopSync\\TavrinSyncService.exe";

}  // namespace DiagnosticApp
