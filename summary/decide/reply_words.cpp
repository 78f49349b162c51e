// Every word the reader sends a customer, one table per language, and the notes it gives support.
// A support team that keeps its own words edits this file only; the fields in braces are filled in
// by the reader and must stay (the tests check that each sentence keeps the English one's fields).
// A new language is one more table here, listed in replyLanguages(), with its evidence: texts
// that a Windows in that language writes into netstat2.log or the tool's log.
//
// What goes to the customer names ports, times and the tool's own files and commands only: what
// the files quote (a port's reply, an error text), option names and process ids without a program
// go to the notes. Mail texts: straight quotes and plain hyphens, so that a command survives the
// mail; the German set is UTF-8.
#include "decide/reply_words.h"

namespace DiagnosticSummary {
namespace {

using S = Sentence;

// Windows' own words, not the tool's: netstat's states and its heading, then the openings of two
// system error texts. "The system cannot find" stops before the part that varies, so it fits both
// "the file specified" and "the path specified". The array stands apart from the table because
// LanguageWords keeps only a span to its evidence; at namespace scope it lives as long as the
// program, and it must be declared before the table that points at it. A language with no evidence
// at all fails the tests. The tests' plain ASCII rule covers the sentences, not these texts.
constexpr std::string_view kEnglishEvidence[] = {"LISTENING", "ESTABLISHED", "Active Connections",
                                                 "The system cannot find", "Access is denied"};

// The values go by position: code, name, sentences, evidence. The array's size is fixed at
// kSentenceCount, so one row too many does not compile, but one too few does: the gap becomes a
// zeroed pair, which is NoFolderSeen with an empty text. The test that counts each sentence then
// finds NoFolderSeen twice and the forgotten one not at all. This table sets the fields that every
// other language must carry, so a field changed here changes in all of them. Adjacent literals
// join without a blank: "cut " needs its last one to give "cut short".
constexpr LanguageWords kEnglish = {
    "en",
    "English",
    {{
        {S::NoFolderSeen, "The tool found no log folder and so wrote nothing."},
        {S::NoToolFilesSeen, "What we received holds none of the files the tool writes."},
        {S::LogMissingSeen,
         "We did not receive {log}, the tool's log, so we cannot tell what it found."},
        {S::LogUnreadableSeen, "We could not read the {log} we received."},
        {S::CommandRejectedSeen, "The tool did not accept the command and tested nothing."},
        {S::NoRunSeen, "The {log} we received holds no run of the tool that we can read."},
        {S::FilesMissingSeen, "We did not receive {files} from the tool's folder."},
        {S::PortsNotProbedSeen,
         "The tool ran but did not test the ports: most likely it was started by double-click, or "
         "without the port options; or the options did not reach it (a command copied from a mail "
         "often carries a long dash instead of two hyphens)."},
        {S::PortNotProbedSeen, "The tool tested only one of the two ports."},
        {S::PortNotProbedNamedSeen,
         "The tool tested only one of the two ports, port {tested}, not port {untested}."},
        {S::PortsSwappedSeen,
         "The tool was run with the two port numbers, {sub} and {req}, swapped."},
        {S::SamePortTwiceSeen,
         "The tool was run with port {port} for both ports, so it tested that port twice and the "
         "other port of Tavrin Desk not at all."},
        {S::OtherPortSeen, "The tool tested port {tested} instead of port {asked}."},
        {S::PortRefusedSeen,
         "Nothing answered on port {port}: no program was listening on it when the tool ran."},
        {S::SomePortRefusedSeen,
         "Nothing answered on one of the ports: no program was listening on it when the tool ran."},
        {S::PortStoppedSameDaySeen,
         "Tavrin Desk answered on port {port} at {time} UTC on {date}, but nothing answered there "
         "at {later}."},
        {S::PortStoppedOtherDaySeen,
         "Tavrin Desk answered on port {port} at {time} UTC on {date}, but nothing answered there "
         "at {later} UTC on {laterDate}."},
        {S::PortStoppedEarlierSeen,
         "Tavrin Desk answered on port {port} in an earlier run, but nothing answered there at "
         "{later} UTC on {laterDate}."},
        {S::PortReplySeen, "Another kind of program answered on port {port}, not Tavrin Desk."},
        {S::PortClosedSeen,
         "A program accepted the connection on port {port} and closed it without answering; Tavrin "
         "Desk would have answered."},
        {S::PortSilentSeen,
         "A program accepted the connection on port {port} but sent nothing for {seconds} seconds: "
         "Tavrin Desk not responding, or another program."},
        {S::PortFailedSeen, "The test of port {port} could not finish."},
        {S::ClientNotFoundSeen, "The tool did not find Tavrin Desk in the folders it checks."},
        {S::CommandStoppedSeen,
         "The command {command} ran longer than {seconds} seconds and was stopped, so {file} is "
         "cut "
         "short."},
        {S::CommandCappedSeen,
         "The command {command} wrote more than {mib} MiB and was stopped, so {file} is cut "
         "short."},
        {S::CommandFailedSeen,
         "The tool could not run its command {command}, so {file} may be missing or incomplete."},
        {S::CommandUnknownSeen, "The log names a network command that the tool does not run."},
        {S::OlderRunSeen,
         "The files you sent were packed well after the last run of the tool in them: most likely "
         "the tool did not accept the command it was last given, since it then stops without a "
         "message and leaves its old files as they were."},
        {S::MakeFolderStep, "Open a Command Prompt and run {command} there."},
        {S::RetryStep,
         "Run the tool again from a Command Prompt in the folder that holds {program}, typing this "
         "command by hand: {command} (two plain hyphens before each option)."},
        {S::RetryExactlyStep,
         "Run the tool again from a Command Prompt in the folder that holds {program}, with "
         "exactly "
         "this command, character for character: {command} (two plain hyphens before each "
         "option)."},
        {S::SendAllOrRetryStep,
         "Send us all files of the folder {folder} (for example as one zip). If it holds none, run "
         "the tool again from a Command Prompt in the folder that holds {program}, typing this "
         "command by hand: {command} (two plain hyphens before each option)."},
        {S::StartClientStep,
         "Make sure Tavrin Desk is running (start it if it is not) and that it is set to use the "
         "port numbers we gave you."},
        {S::SendAllStep,
         "Send us all files of the folder {folder} as one zip: type {folder} into the address bar "
         "of File Explorer, select all files, right-click them and choose Send to > Compressed "
         "(zipped) folder."},
        {S::SendAlsoStep, "Send us also {files} from the folder {folder}."},
        {S::ShowProgramStep,
         "Open a Command Prompt, run {command} and send us what it prints (before restarting "
         "anything)."},
        {S::TellClosedStep,
         "Tell us whether Tavrin Desk was closed, or closed by itself, in between."},
        {S::TellFolderStep,
         "Tell us in which folder Tavrin Desk is installed, if it is installed on this computer."},
        {S::RunAndWaitStep,
         "Open a Command Prompt, run {command} there and wait until it ends (it may take "
         "minutes)."},
        {S::RunAndWatchStep,
         "Open a Command Prompt, run {command} there and tell us whether it keeps printing the "
         "same lines."},
        {S::StepsHeading, "Please:"},
        {S::ListAnd, " and "},
    }},
    kEnglishEvidence,
};

// The German counterparts, with two kinds the English list lacks: WARTEND, netstat's word for
// TIME_WAIT, and " - Kopie", the ending that Explorer gives a copied file's name, kept with its
// blanks and hyphen so that the bare word is not enough. "Das System kann" stops before "die
// angegebene Datei" or "den angegebenen Pfad". Only ABHÖREN goes beyond ASCII: here its Ö is the
// two UTF-8 bytes C3 96, while a console program may write it as one byte of the console's code
// page, so a byte comparison finds it only in text already turned into UTF-8.
constexpr std::string_view kGermanEvidence[] = {
    "ABHÖREN",         "HERGESTELLT",        "WARTEND", "Aktive Verbindungen",
    "Das System kann", "Zugriff verweigert", " - Kopie"};

// Word order is free, fields are not: the test sorts the names before it compares them.
// PortStoppedSameDaySeen has port, time, date, later in English and port, date, time, later here,
// and both sort to date, later, port, time. Repeats count too, so SendAllStep needs {folder} twice
// as the English one does. German low quotes, curly quotes, long dashes, tabs and line breaks fail
// the test. The names of Windows' own menus and programs must match a German Windows letter for
// letter. The compiler has to take this source as UTF-8, or the umlauts become other bytes.
constexpr LanguageWords kGerman = {
    "de",
    "German",
    {{
        {S::NoFolderSeen,
         "Das Diagnoseprogramm hat keinen Protokollordner gefunden und deshalb nichts "
         "geschrieben."},
        {S::NoToolFilesSeen,
         "Unter dem, was wir erhalten haben, ist keine der Dateien, die das Diagnoseprogramm "
         "schreibt."},
        {S::LogMissingSeen,
         "Wir haben die Datei {log}, das Protokoll des Diagnoseprogramms, nicht erhalten und "
         "können daher nicht sehen, was es festgestellt hat."},
        {S::LogUnreadableSeen, "Die Datei {log}, die wir erhalten haben, konnten wir nicht lesen."},
        {S::CommandRejectedSeen,
         "Das Diagnoseprogramm hat den Befehl nicht angenommen und nichts getestet."},
        {S::NoRunSeen,
         "Die Datei {log}, die wir erhalten haben, enthält keinen lesbaren Lauf des "
         "Diagnoseprogramms."},
        {S::FilesMissingSeen,
         "Aus dem Ordner des Diagnoseprogramms haben wir Folgendes nicht erhalten: {files}."},
        {S::PortsNotProbedSeen,
         "Das Diagnoseprogramm lief, hat die Ports aber nicht getestet: Vermutlich wurde es per "
         "Doppelklick oder ohne die Port-Optionen gestartet, oder die Optionen sind nicht bei ihm "
         "angekommen (ein aus einer E-Mail kopierter Befehl enthält oft einen langen Strich statt "
         "zweier Bindestriche)."},
        {S::PortNotProbedSeen, "Das Diagnoseprogramm hat nur einen der beiden Ports getestet."},
        {S::PortNotProbedNamedSeen,
         "Das Diagnoseprogramm hat nur einen der beiden Ports getestet, Port {tested}, nicht aber "
         "Port {untested}."},
        {S::PortsSwappedSeen,
         "Das Diagnoseprogramm wurde mit vertauschten Portnummern gestartet: {sub} und {req} "
         "standen jeweils an der Stelle des anderen."},
        {S::SamePortTwiceSeen,
         "Das Diagnoseprogramm wurde für beide Ports mit Port {port} gestartet; es hat diesen Port "
         "daher zweimal getestet und den anderen Port von Tavrin Desk gar nicht."},
        {S::OtherPortSeen, "Das Diagnoseprogramm hat Port {tested} statt Port {asked} getestet."},
        {S::PortRefusedSeen,
         "Auf Port {port} hat nichts geantwortet: Als das Diagnoseprogramm lief, hat dort kein "
         "Programm auf Verbindungen gewartet."},
        {S::SomePortRefusedSeen,
         "Auf einem der Ports hat nichts geantwortet: Als das Diagnoseprogramm lief, hat dort kein "
         "Programm auf Verbindungen gewartet."},
        {S::PortStoppedSameDaySeen,
         "Tavrin Desk hat auf Port {port} am {date} um {time} UTC geantwortet, um {later} dagegen "
         "nicht mehr."},
        {S::PortStoppedOtherDaySeen,
         "Tavrin Desk hat auf Port {port} am {date} um {time} UTC geantwortet, am {laterDate} um "
         "{later} UTC dagegen nicht mehr."},
        {S::PortStoppedEarlierSeen,
         "Tavrin Desk hat auf Port {port} in einem früheren Lauf geantwortet, am {laterDate} "
         "um {later} UTC dagegen nicht mehr."},
        {S::PortReplySeen,
         "Auf Port {port} hat ein anderes Programm geantwortet, nicht Tavrin Desk."},
        {S::PortClosedSeen,
         "Ein Programm hat die Verbindung auf Port {port} angenommen und ohne Antwort wieder "
         "geschlossen; Tavrin Desk hätte geantwortet."},
        {S::PortSilentSeen,
         "Ein Programm hat die Verbindung auf Port {port} angenommen, aber {seconds} Sekunden lang "
         "nichts gesendet: Entweder reagiert Tavrin Desk nicht, oder es ist ein anderes "
         "Programm."},
        {S::PortFailedSeen, "Der Test von Port {port} konnte nicht abgeschlossen werden."},
        {S::ClientNotFoundSeen,
         "Das Diagnoseprogramm hat Tavrin Desk in den Ordnern, die es prüft, nicht gefunden."},
        {S::CommandStoppedSeen,
         "Der Befehl {command} lief länger als {seconds} Sekunden und wurde abgebrochen; die Datei "
         "{file} ist daher unvollständig."},
        {S::CommandCappedSeen,
         "Der Befehl {command} hat mehr als {mib} MiB ausgegeben und wurde abgebrochen; die Datei "
         "{file} ist daher unvollständig."},
        {S::CommandFailedSeen,
         "Das Diagnoseprogramm konnte seinen Befehl {command} nicht ausführen; die Datei {file} "
         "fehlt daher möglicherweise oder ist unvollständig."},
        {S::CommandUnknownSeen,
         "Das Protokoll nennt einen Netzwerkbefehl, den das Diagnoseprogramm nicht ausführt."},
        {S::OlderRunSeen,
         "Die Dateien, die Sie uns geschickt haben, wurden deutlich nach dem letzten darin "
         "enthaltenen Lauf des Diagnoseprogramms verpackt: Vermutlich hat es den zuletzt "
         "eingegebenen Befehl nicht angenommen; in diesem Fall beendet es sich ohne Meldung und "
         "lässt seine alten Dateien unverändert."},
        {S::MakeFolderStep,
         "Öffnen Sie eine Eingabeaufforderung und führen Sie dort diesen Befehl aus: {command}"},
        {S::RetryStep,
         "Starten Sie das Diagnoseprogramm erneut aus einer Eingabeaufforderung in dem Ordner, in "
         "dem {program} liegt, und tippen Sie dazu diesen Befehl von Hand ein: {command} (vor "
         "jeder Option zwei einfache Bindestriche)."},
        {S::RetryExactlyStep,
         "Starten Sie das Diagnoseprogramm erneut aus einer Eingabeaufforderung in dem Ordner, in "
         "dem {program} liegt, und zwar mit genau diesem Befehl, Zeichen für Zeichen: {command} "
         "(vor jeder Option zwei einfache Bindestriche)."},
        {S::SendAllOrRetryStep,
         "Senden Sie uns alle Dateien des Ordners {folder} (zum Beispiel als eine ZIP-Datei). "
         "Falls er keine enthält, starten Sie das Diagnoseprogramm erneut aus einer "
         "Eingabeaufforderung in dem Ordner, in dem {program} liegt, und tippen Sie dazu diesen "
         "Befehl von Hand ein: {command} (vor jeder Option zwei einfache Bindestriche)."},
        {S::StartClientStep,
         "Stellen Sie sicher, dass Tavrin Desk läuft (starten Sie es, falls nicht) und auf die "
         "Portnummern eingestellt ist, die wir Ihnen genannt haben."},
        {S::SendAllStep,
         "Senden Sie uns alle Dateien des Ordners {folder} als eine ZIP-Datei: Geben Sie {folder} "
         "in die Adressleiste des Explorers ein, markieren Sie alle Dateien, klicken Sie mit der "
         "rechten Maustaste darauf und wählen Sie Senden an > ZIP-komprimierter Ordner."},
        {S::SendAlsoStep, "Senden Sie uns bitte auch {files} aus dem Ordner {folder}."},
        {S::ShowProgramStep,
         "Öffnen Sie eine Eingabeaufforderung, führen Sie {command} aus und senden Sie uns die "
         "Ausgabe (bevor Sie etwas neu starten)."},
        {S::TellClosedStep,
         "Teilen Sie uns mit, ob Tavrin Desk in der Zwischenzeit geschlossen wurde oder sich von "
         "selbst beendet hat."},
        {S::TellFolderStep,
         "Teilen Sie uns mit, in welchem Ordner Tavrin Desk installiert ist, falls es auf diesem "
         "Computer installiert ist."},
        {S::RunAndWaitStep,
         "Öffnen Sie eine Eingabeaufforderung, führen Sie dort {command} aus und warten Sie, bis "
         "der Befehl endet (das kann einige Minuten dauern)."},
        {S::RunAndWatchStep,
         "Öffnen Sie eine Eingabeaufforderung, führen Sie dort {command} aus und teilen Sie uns "
         "mit, ob er immer wieder dieselben Zeilen ausgibt."},
        {S::StepsHeading, "Bitte gehen Sie so vor:"},
        {S::ListAnd, " und "},
    }},
    kGermanEvidence,
};

// The order counts: English has to stay first, since it is the default and the tests take the
// front entry as the model for every other language's fields. The entries are copies of the tables
// above, but their string views and evidence spans still point at the same literals and arrays, so
// nothing is held twice but the views. The size comes from the list, so a table added here reaches
// replyLanguages() with no other change in this file; the test then fails until kLanguageRows has
// a row for it, because it compares the two sizes first.
constexpr LanguageWords kLanguages[] = {kEnglish, kGerman};

// Support's notes, in English; fields as in the sentences.
constexpr std::pair<Note, std::string_view> kNotes[] = {
    {Note::PidOnly, "{port}: the files give only the process id of the program listening on it"},
    {Note::CannotTell, "{port}: the files cannot tell which program that is"},
    {Note::PortReplied, "{port} replied: {detail}"},
    {Note::PortFailedDetail, "{port}: the test could not finish: {detail}"},
    {Note::PidsListening,
     "process ids {pids} listening on {ports}; the files do not name the programs"},
    {Note::PortNotProbed, "the run probed {tested} only, not {untested}"},
    {Note::PortsSwapped, "the run gave {req} as zmq_sub_port and {sub} as zmq_req_port"},
    {Note::SamePortTwice, "the run gave port {port} for both zmq_sub_port and zmq_req_port"},
    {Note::OtherPort, "the run probed {tested}, not port {asked} that support asked for"},
    {Note::SamePortAsked,
     "--sub-port and --req-port name the same port, {port}: the client listens on two ports, so "
     "no reply can say which one the tool missed; give the reader the client's two ports"},
    {Note::CommandFailedStep, "the tool could not run {command}: {step}"},
    {Note::CommandUnknown,
     "the newest run's {what} is none of the tool's network commands; as read from the log: "
     "{logged}"},
    {Note::PortsFromRun,
     "no ports were given: the reply's command takes the ports of the newest run that logged "
     "any, {ports}; give --sub-port and --req-port if the customer was asked for others"},
    {Note::PortsFromRunPartly,
     "no ports were given: the reply's command takes the ports of the newest run that logged "
     "any, {ports}; fill in its <port>, or give --sub-port and --req-port"},
    {Note::PortsMissing,
     "no ports were given and no run logged the ports it probed (a refused probe logs none): fill "
     "in the reply's <port> placeholders, or give --sub-port and --req-port"},
    {Note::OlderRun,
     "the newest run started {age} before the files were packed ({packed} UTC): the customer's "
     "last command may have been rejected (a mistyped option makes the tool stop without a word "
     "and leave its old files); the reply gives the command again"},
    {Note::LanguageOffered,
     "the files suggest a Windows in {language} ({evidence}); --language {code} (or --language "
     "auto) gives the reply in {language}"},
    {Note::LanguageUsed,
     "the files suggest a Windows in {language} ({evidence}); the reply is in it"},
};

}  // namespace

// Hands out a view of the constant table, two entries long at present, and copies nothing. The
// table is built at compile time and never changes, so the span, and pointers or string views
// taken from it, stay valid until the program ends, can be read from several threads without a
// lock, and can be used even while other static objects are being set up. Callers own none of it
// and have nothing to free.
std::span<const LanguageWords> replyLanguages() { return kLanguages; }

// Gives the raw template, its braces still in place; noteText is the call that takes the fields as
// well. What a field's value must contain depends on the template around it: CannotTell begins
// with a bare "{port}:", so its value is "port 5001", word included, while OtherPort writes "port"
// itself before {asked}. In PortsSwapped the fields hold the ports as they should have been: with
// sub 5001 and req 5002 the note says that the run gave 5002 as zmq_sub_port and 5001 as
// zmq_req_port. The <port> in some notes is plain text for support, not a field.
std::string_view templateOf(Note note) {
  // A search by key rather than an index by the enum's value, so the rows of kNotes may stand in
  // another order than the enum without a note getting its neighbour's text. With 18 short rows
  // the walk costs next to nothing. The reference binding names the parts of the row itself and
  // copies no pair.
  for (const auto& [key, text] : kNotes) {
    // The first row with the key wins, so a second row for the same note would never be read, and
    // no test looks for one. The returned view points at the string literal, not at the loop's
    // variables, and so outlives this call.
    if (key == note) return text;
  }
  // Reached for a value without a row: Note::Count, or a new note whose row was forgotten. The
  // compiler does not notice the latter, because kNotes takes its size from its rows; the test
  // that asks for every note below kNoteCount does, as it rejects an empty text. Callers get an
  // empty view here, not an exception.
  return {};
}

}  // namespace DiagnosticSummary
