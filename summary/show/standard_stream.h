// The reader's standard output and standard error, which take UTF-8 text. On Windows a console
// gets it as UTF-16 (WriteConsoleW), which shows right in any code page; a file or a pipe gets
// the UTF-8 bytes unchanged, as on POSIX.
//
// Failures: a write that fails (a full disk, a closed pipe) returns false, and the buffer's
// stream goes bad, so that the reader can say so and end with an error.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace DiagnosticSummary {

enum class StandardStream { output, error };

// Writes the text as one piece: a console gets its characters, anything else its bytes. False
// when not all of it could be written.
bool writeStandard(StandardStream stream, std::string_view text);

// Up to size bytes of standard input into buffer, as they are (no line ends changed); 0 at its
// end or when it cannot be read.
std::size_t readStandardInput(char* buffer, std::size_t size);

// A write to a pipe whose reader is gone fails with an error instead of ending the process.
void keepRunningOnClosedPipe();

// How much of the text ends with a whole character: all of it, unless it ends inside a UTF-8
// sequence that more bytes could still complete. Bytes that are no UTF-8 count as whole.
std::size_t wholeUtf8Length(std::string_view text);

// A buffer for a std::ostream onto a standard stream. It hands on only whole characters, so that
// a character written in two parts still reaches a console as one.
class StandardStreamBuffer : public std::streambuf {
 public:
  explicit StandardStreamBuffer(StandardStream stream);
  StandardStreamBuffer(const StandardStreamBuffer&) = delete;
  StandardStreamBuffer& operator=(const StandardStreamBuffer&) = delete;
  ~StandardStreamBuffer() override;  // writes what is left, a cut character too

 protected:
  int_type overflow(int_type ch) override;
  int sync() override;

 private:
  bool writeBuffered(bool cutCharacterToo);

  StandardStream stream_;
  std::string buffer_;
  bool failed_ = false;  // once a write failed, nothing more is written
};

}  // namespace DiagnosticSummary
