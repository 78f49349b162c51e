#!/usr/bin/env bash
# Every text that the product's code puts into a log line has an entry in the guide to the log:
# each string literal inserted into a log statement in tool/, its texts (common/libdiagnosticlog)
# and the generic library (directly, through a named string constant, or inside a function of the
# same code whose result is inserted) must appear inside a code span (`...`) of docs/log-guide.md.
# Usage: log_guide_test.sh SOURCE_DIR [GUIDE]
set -uo pipefail
top=$(cd "$1" && pwd) || exit 1
guide=$(realpath "${2:-$top/docs/log-guide.md}") || exit 1

[ -f "$guide" ] || { echo "FAIL: no guide at $guide"; exit 1; }

# The product's sources: the tool, its log texts and the library, without tests and test helpers.
cd "$top" || exit 1
mapfile -t sources < <(
  find tool common/libdiagnosticlog/source common/libtavringeneric/source -type f \( -name '*.cpp' -o -name '*.h' \) \
    ! -name '*_test.cpp' ! -name '*_test_*' ! -path '*/testing/*' | sort
)
[ ${#sources[@]} -gt 0 ] || { echo "FAIL: no sources under $top"; exit 1; }

# Prints "FILE<TAB>TEXT" for each literal text of a log statement; \", \' and \\ are decoded,
# other escapes kept as written (so the guide writes a line feed as \n). A log statement is the
# one expression that begins with LogStatement().begin(: everything up to its ";". In it, a
# literal is taken as it is; a name that a source defines as a constant string literal
# ("const wchar_t NAME[] = L\"...\"", "const wchar_t* const NAME = L\"...\"") is taken by that
# literal, as is NAME.wideText() of a text of log_texts.h ("constexpr AsciiText NAME = \"...\"");
# and a free function called in it (not a member: "x.f(" and "x->f(" are skipped) that a
# source defines gives the literals its body inserts with "<<", the texts of log_texts.h it
# inserts or returns, and in turn those of the functions called there. Any other use of the
# logging in this code (g3log's LOG macros, a capture of its own) is reported, since its texts
# could not be read. Exit status 2 after such a report, 3 when no log statement was found at all.
log_texts() {
  perl - "$@" <<'PERL'
    use strict;
    use warnings;
    my (%code, %constants, %bodies);
    my $literal = qr/(?:u8|L|u|U)?"((?:[^"\\\n]|\\.)*)"/;

    sub unescape {
      my ($s) = @_;
      $s =~ s/\\(["'\\])/$1/g;
      return $s;
    }

    # Comments become blanks; literals stay (a "//" inside a literal is no comment).
    sub strip_comments {
      my ($text) = @_;
      $text =~ s{("(?:[^"\\\n]|\\.)*"|'(?:[^'\\\n]|\\.)*')|//[^\n]*|/\*.*?\*/}
                {defined $1 ? $1 : " "}gse;
      return $text;
    }

    # The text from an opening brace at $start to its closing brace, literals skipped.
    sub braced {
      my ($text, $start) = @_;
      my $depth = 0;
      pos($text) = $start;
      while ($text =~ /\G(?:("(?:[^"\\\n]|\\.)*")|([{}])|[^"{}]+)/gc) {
        next unless defined $2;
        $depth += $2 eq "{" ? 1 : -1;
        return substr($text, $start, pos($text) - $start) if $depth == 0;
      }
      return "";
    }

    for my $file (@ARGV) {
      open(my $in, "<", $file) or die "$file: $!";
      local $/;
      $code{$file} = strip_comments(<$in>);
      close $in;
      my $text = $code{$file};
      while ($text =~ /\b(?:const|constexpr)\b[^;={}()]*?\b(\w+)\s*(?:\[\s*\])?\s*=\s*$literal\s*;/g) {
        push @{$constants{$1}{$file}}, $2;
      }
      while ($text =~ /\b(\w+)\s*\(([^;{}()]|\([^;{}()]*\))*\)\s*(?:const\s*)?\{/g) {
        my $name = $1;
        next if $name =~ /^(?:if|for|while|switch|catch|return)$/;
        my $body = braced($text, pos($text) - 1);
        push @{$bodies{$name}}, $body if $body ne "";
      }
    }

    my $found = 0;
    my %printed;
    my %seen_function;
    sub emit {
      my ($file, $text) = @_;
      return if $text eq "" || $printed{"$file\t$text"}++;
      print "$file\t$text\n";
      $found++;
    }
    # The literals that a function body inserts with "<<", and those of the functions it calls.
    sub function_texts {
      my ($file, $name) = @_;
      return if $seen_function{$name}++ || !exists $bodies{$name};
      for my $body (@{$bodies{$name}}) {
        while ($body =~ /<<\s*$literal/g) { emit($file, unescape($1)); }
        # A text of log_texts.h that the body inserts or returns (a step's text, say).
        while ($body =~ /(?:<<|\breturn)\s*(?:\w+::)*(\w+)\s*\.\s*wideText\s*\(/g) {
          emit($file, $_) for map { @$_ } values %{$constants{$1} // {}};
        }
        while ($body =~ /(?<![.>\w])(?:\w+::)*(\w+)\s*\(/g) { function_texts($file, $1); }
      }
    }

    my $unreadable = 0;
    for my $file (@ARGV) {
      my $text = $code{$file};
      if ($text =~ /\b(?:LOG|LOGF|LOG_IF|LOGF_IF|CHECK|CHECKF)\s*\(|\bLogCapture\s+\w+\s*\(/
          && $file !~ m{/tavrin/log(?:_handoff_g3log)?\.cpp$}) {
        print STDERR "FAIL: $file logs other than through LogStatement(); its texts cannot be read\n";
        $unreadable++;
      }
      while ($text =~ /LogStatement\s*\(\s*\)\s*\.\s*begin\s*\(/g) {
        my $start = pos($text);
        my $end = index($text, ";", $start);
        $end = length($text) if $end < 0;
        # A ";" inside a literal does not end the statement.
        while (1) {
          my $part = substr($text, $start, $end - $start);
          my $quotes = () = $part =~ /(?<!\\)"/g;
          last if $quotes % 2 == 0 || $end >= length($text);
          my $next = index($text, ";", $end + 1);
          $end = $next < 0 ? length($text) : $next;
        }
        my $statement = substr($text, $start, $end - $start);
        %seen_function = ();
        while ($statement =~ /$literal/g) { emit($file, unescape($1)); }
        (my $bare = $statement) =~ s/$literal/""/g;
        while ($bare =~ /<<\s*(\w+)\b(?!\s*[(.:\[])/g) {
          # The file's own constant of that name, else every source's.
          my $defined = $constants{$1} // {};
          my @values = exists $defined->{$file} ? @{$defined->{$file}} : map { @$_ } values %$defined;
          emit($file, $_) for @values;
        }
        # A text of the tool's one home for its texts (log_texts.h), as the tool inserts it.
        while ($bare =~ /<<\s*(?:\w+::)*(\w+)\s*\.\s*wideText\s*\(/g) {
          emit($file, $_) for map { @$_ } values %{$constants{$1} // {}};
        }
        while ($bare =~ /(?<![.>\w])(?:\w+::)*(\w+)\s*\(/g) {
          next if $1 eq "begin" || $1 eq "wideText";
          function_texts($file, $1);
        }
      }
    }
    exit 2 if $unreadable;
    exit 3 if $found == 0;
PERL
}

# The guide's code spans, one per line: the lines of fenced blocks, and inline spans of one or
# two backticks, a line break inside one read as a blank (as Markdown shows it).
guide_spans() {
  perl -0777 -ne '
    my $fenced = 0;
    my $prose = "";
    for my $line (split /\n/, $_) {
      if ($line =~ /^\s*(```|~~~)/) { $fenced = !$fenced; next; }
      if ($fenced) { print "$line\n"; } else { $prose .= "$line\n"; }
    }
    while ($prose =~ /(``?)((?:(?!\1).)+?)\1/gs) {
      (my $span = $2) =~ s/\n\s*/ /g;
      print "$span\n";
    }
  ' "$guide"
}

spans=$(guide_spans)
texts=$(log_texts "${sources[@]}")
status=$?
unreadable=0
case $status in
  0) ;;
  2) unreadable=1 ;;  # a source that logs otherwise, named above; the rest is still checked
  3) echo "FAIL: no log statement found in the sources: the test no longer reads them"; exit 1 ;;
  *) echo "FAIL: reading the sources failed ($status)"; exit 1 ;;
esac

missing=0
checked=0
while IFS=$'\t' read -r file text; do
  checked=$((checked + 1))
  if ! grep -qF -- "$text" <<<"$spans"; then
    echo "FAIL: $file: the log text \"$text\" has no entry in ${guide#"$top"/}"
    missing=$((missing + 1))
  fi
done <<<"$texts"

[ "$missing" -eq 0 ] || echo "$missing log text(s) missing from the guide"
[ "$missing" -eq 0 ] && [ "$unreadable" -eq 0 ] || exit 1
echo "log guide: each of the $checked log texts of the code is in the guide"
exit 0
