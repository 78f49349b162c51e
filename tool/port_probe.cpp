#include "port_probe.h"

#include <array>
#include <cstdint>
#include <string>

#include "diagnosticlog/log_texts.h"
#include "diagnosticlog/probe_bounds.h"
#include "sockets.h"
#include "tavrin/control_characters.h"
#include "tavrin/log.h"
#include "tavrin/text_conversion.h"

namespace DiagnosticApp {

using TavrinDesk::Log::LogStatement;
namespace LogLevel = TavrinDesk::Log::LogLevel;

namespace {

// The reply stays on its one line: CR and LF are written as \r and \n, the other C0 control
// characters and DEL as \xNN and the C1 ones as \u00NN, so that a peer can neither start a line
// of its own in the log (a forged one) nor send escape sequences to the terminal that shows it.
// A byte 0x80 to 0x9F on its own is no UTF-8 and arrives as U+FFFD; C2 80 to C2 9F arrive as
// the C1 code points.
std::wstring escapeControlCharacters(const std::wstring& text) {
  static constexpr std::array<wchar_t, 16> kHexDigits = {L'0', L'1', L'2', L'3', L'4', L'5',
                                                         L'6', L'7', L'8', L'9', L'A', L'B',
                                                         L'C', L'D', L'E', L'F'};
  std::wstring escaped;
  escaped.reserve(text.size());
  for (const wchar_t character : text) {
    const auto code = static_cast<char32_t>(std::char_traits<wchar_t>::to_int_type(character));
    if (character == L'\r') {
      escaped += L"\\r";
    } else if (character == L'\n') {
      escaped += L"\\n";
    } else if (TavrinDesk::isControlCharacter(code)) {
      escaped += code < 0x80U ? L"\\x" : L"\\u00";
      escaped += kHexDigits.at(code / 16U);
      escaped += kHexDigits.at(code % 16U);
    } else {
      escaped += character;
    }
  }
  return escaped;
}

}  // namespace

int rawTCPDiagnosticZMQCall(int port) {
  // One byte is kept back from the receive so that the terminating NUL always fits.
  std::array<char, 2000> reply{};
  const int maxReceived = static_cast<int>(reply.size()) - 1;
  namespace Texts = LogTexts;
  static const char request[] = "GET / HTTP/1.1\r\n\r\n";
  const int requestLength = static_cast<int>(sizeof request) - 1;  // no NUL on the wire

  LogStatement().begin(LogLevel::Warning)
      << Texts::kProbe.wideText() << Texts::kProbeStart.wideText();
  // Declared before the socket, so that the socket is always closed before the clean-up.
  const SocketsLibrary library;
  if (library.startUpError() != 0) {
    LogStatement().begin(LogLevel::Warning)
        << Texts::kProbe.wideText() << Texts::kStartUpFailed.wideText() << library.startUpError();
    return 1;
  }
  LogStatement().begin(LogLevel::Warning)
      << Texts::kProbe.wideText() << Texts::kStartedUp.wideText();

  StreamSocket socket;
  if (const int code = socket.creationError(); code != 0) {
    LogStatement().begin(LogLevel::Warning)
        << Texts::kProbe.wideText() << Texts::kSocketFailed.wideText() << code;
    return 1;
  }
  LogStatement().begin(LogLevel::Warning)
      << Texts::kProbe.wideText() << Texts::kSocketCreated.wideText();

  if (const int code =
          socket.connectToLoopback(static_cast<std::uint16_t>(port), kProbeConnectBound);
      code != 0) {
    LogStatement().begin(LogLevel::Warning)
        << Texts::kProbe.wideText() << Texts::kConnectFailed.wideText() << code;
    return 1;
  }
  LogStatement().begin(LogLevel::Warning)
      << Texts::kProbe.wideText() << Texts::kConnected.wideText() << port;

  if (const int code = socket.sendOnce(request, requestLength); code != 0) {
    LogStatement().begin(LogLevel::Warning)
        << Texts::kProbe.wideText() << Texts::kSendFailed.wideText() << code;
    return 1;
  }
  LogStatement().begin(LogLevel::Warning) << Texts::kProbe.wideText() << Texts::kSent.wideText();

  int received = 0;
  if (const int code = socket.receiveOnce(reply.data(), maxReceived, kProbeReceiveBound, received);
      code != 0) {
    LogStatement().begin(LogLevel::Warning)
        << Texts::kProbe.wideText() << Texts::kReceiveFailed.wideText() << code;
    return 1;
  }
  LogStatement().begin(LogLevel::Warning)
      << Texts::kProbe.wideText() << Texts::kReceived.wideText();

  reply[static_cast<std::size_t>(received)] = '\0';
  LogStatement().begin(LogLevel::Warning)
      << Texts::kProbe.wideText() << Texts::kServerResponse.wideText()
      << escapeControlCharacters(TavrinDesk::utf8ToWide(reply.data()));
  return 0;
}

}  // namespace DiagnosticApp
