/*
 * Picks a folder from the environment, creates it together with any missing parents and returns it
 * as wide text; a failure at any of these steps ends in an empty string.
 */
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "tavrin/known_folder.h"
#include "tavrin/text_conversion.h"

namespace TavrinDesk {

// $XDG_DATA_HOME, else $HOME/.local/share.
std::wstring getLocalAppDataFolder() {
  std::string folder;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // A variable set to an empty string counts as unset: with XDG_DATA_HOME="" and HOME=/home/u the
  // folder is /home/u/.local/share.
  if (dataHome != nullptr && *dataHome != '\0') {
    folder = dataHome;
  } else if (home != nullptr && *home != '\0') {
    folder = std::string(home) + "/.local/share";
  } else {
    return std::wstring();
  }
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // Passing `error` again makes a failed lookup return false instead of throwing.
  if (error || !std::filesystem::is_directory(folder, error)) return std::wstring();
  return utf8ToWide(folder.c_str());
}

}  // namespace TavrinDesk
