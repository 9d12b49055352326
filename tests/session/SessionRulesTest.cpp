// The session's rules without a server: site addresses, log masking and the log file,
// remote paths, server names, command enabling and the keep-alive timer's ticks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "platform/PrivateDirectory.h"
#include "session/CommandStates.h"
#include "session/KeepAlive.h"
#include "session/ProtocolLog.h"
#include "session/RemotePaths.h"
#include "session/RemoteNames.h"
#include "session/SiteAddress.h"
#include "session/TransferRules.h"
#include "session/WalkListing.h"
#include "support/CaseName.h"
#include "support/files/PatternFiles.h"
#include "support/peers/TempDir.h"

namespace fs = std::filesystem;
using namespace session;

namespace {

using testsupport::ReadAll;

// ---- Site addresses -------------------------------------------------------------------------

struct AddressCase {
  const char* name;
  std::string server;
  // Expected fields; the site starts with user "site-user", password "site-pass", port "21"
  // and InitialDir "/keep".
  std::string host, port, user, password, initialDir;
};

class SiteAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(SiteAddressTest, Normalises) {
  const AddressCase& c = GetParam();
  SiteRecord site;
  site.Name = "stored";
  site.Server = c.server;
  site.User = "site-user";
  site.Password = "site-pass";
  site.Port = "21";
  site.InitialDir = "/keep";
  const SiteRecord parsed = ParseSiteAddress(site);
  EXPECT_EQ(parsed.Server, c.host);
  EXPECT_EQ(parsed.Port, c.port);
  EXPECT_EQ(parsed.User, c.user);
  EXPECT_EQ(parsed.Password, c.password);
  EXPECT_EQ(parsed.InitialDir, c.initialDir);
  EXPECT_EQ(parsed.Name, "stored");
}

INSTANTIATE_TEST_SUITE_P(
    Table, SiteAddressTest,
    ::testing::Values(
        AddressCase{"PlainHostKeepsTheOtherFields", "127.0.0.1", "127.0.0.1", "21", "site-user", "site-pass", "/keep"},
        AddressCase{"WholeAddress", "ftp://user:pass@127.0.0.1:2121/dir/sub", "127.0.0.1", "2121", "user", "pass",
                    "/dir/sub"},
        AddressCase{"SchemeInCapitalsAndBlanks", "  FTP://host name:21  ", "hostname", "21", "site-user",
                    "site-pass", "/keep"},
        AddressCase{"HttpWithUserKeepsTheSitesPassword", "http://bob@host", "host", "21", "bob", "site-pass",
                    "/keep"},
        AddressCase{"TrailingSlashIsTheRoot", "host/", "host", "21", "site-user", "site-pass", "/"},
        AddressCase{"FtpThenHttpBothDropped", "ftp://http://host", "host", "21", "site-user", "site-pass", "/keep"},
        AddressCase{"ColonAfterThePathIsPartOfIt", "host/a:b", "host", "21", "site-user", "site-pass", "/a:b"},
        AddressCase{"UserCutToForty", "ftp://" + std::string(50, 'u') + ":p@h", "h", "21", std::string(40, 'u'), "p",
                    "/keep"},
        AddressCase{"Ipv6InBrackets", "[::1]", "::1", "21", "site-user", "site-pass", "/keep"},
        AddressCase{"WholeAddressWithIpv6", "ftp://user@[2001:db8::1]:2121/dir", "2001:db8::1", "2121", "user",
                    "site-pass", "/dir"},
        AddressCase{"BareIpv6HasNoPort", "2001:db8::1", "2001:db8::1", "21", "site-user", "site-pass", "/keep"},
        AddressCase{"UnclosedBracketIsAHostName", "[::1", "[::1", "21", "site-user", "site-pass", "/keep"}),
    testsupport::CaseName());

// ---- Log masking --------------------------------------------------------------------------------

struct MaskCase {
  const char* name;
  std::string line;
  std::string shown;
};

class LogMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(LogMaskTest, Masks) {
  EXPECT_EQ(MaskLogLine(GetParam().line, {"s3cret", "", "relay-pw"}), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LogMaskTest,
    ::testing::Values(MaskCase{"SentPassword", "> PASS s3cret", "> PASS ****"},
                      MaskCase{"UserLineUnchanged", "> USER bob", "> USER bob"},
                      MaskCase{"ReplyMentioningPassIsMaskedToo", "< 214 Use PASS then", "> PASS ****"},
                      MaskCase{"LowerCasePassCommand", "> pass other", "> PASS ****"},
                      MaskCase{"PassWithoutArgument", "> PASS", "> PASS ****"},
                      MaskCase{"UserWithExtraWords", "> USER bob other secret", "> USER bob ****"},
                      MaskCase{"KnownSecretInARawCommand", "> SITE LOGIN bob s3cret", "> SITE LOGIN bob ****"},
                      MaskCase{"RelayPasswordInARawCommand", "> SITE X relay-pw", "> SITE X ****"},
                      MaskCase{"OtherCommandsUnchanged", "> CWD /pub", "> CWD /pub"}), testsupport::CaseName());

// ---- The log file -------------------------------------------------------------------------------

class NullSink : public LogSink {
 public:
  void AppendLine(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

class LogFileTest : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  NullSink memo;
  ProtocolLog log{memo, dir.Path().string()};
};

TEST_F(LogFileTest, SameNameAppliedTwiceKeepsTheFile) {
  log.ApplyLogFile(true, "a.log");
  log.AddLog("one");
  log.ApplyLogFile(true, "a.log");
  log.AddLog("two");
  EXPECT_EQ(ReadAll(dir.Path() / "a.log"), "one\ntwo\n");
  EXPECT_EQ(memo.lines, (std::vector<std::string>{"one", "two"}));
}

TEST_F(LogFileTest, NewNameStartsAnEmptyFileAndSwitchingOffCloses) {
  log.ApplyLogFile(true, "a.log");
  log.AddLog("one");
  log.ApplyLogFile(true, (dir.Path() / "b.log").string());
  log.AddLog("two");
  log.ApplyLogFile(false, "b.log");
  log.AddLog("three");
  EXPECT_EQ(ReadAll(dir.Path() / "a.log"), "one\n");
  EXPECT_EQ(ReadAll(dir.Path() / "b.log"), "two\n");
  EXPECT_FALSE(log.FileOpen());
  struct stat st {};
  ASSERT_EQ(::stat((dir.Path() / "b.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(LogFileTest, UncreatableNameFallsBackToTheProcessId) {
  fs::create_directory(dir.Path() / "taken.log");
  log.ApplyLogFile(true, "taken.log");
  log.AddLog("line");
  EXPECT_TRUE(log.FileOpen());
  EXPECT_EQ(ReadAll(dir.Path() / ("taken.log." + std::to_string(platform::CurrentProcessId()))), "line\n");
  log.ApplyLogFile(true, "no-such-dir/x.log");
  EXPECT_FALSE(log.FileOpen());
}

// ---- Remote paths and server names --------------------------------------------------------------

TEST(RemotePathTest, OneLevelUp) {
  const std::pair<const char*, const char*> table[] = {
      {"/a/b/", "/a"}, {"/a/b", "/a"}, {"/a", "/"}, {"/", "/"}, {"", "/"}, {"a", "/"}, {"a/b", "a"}};
  for (const auto& [path, parent] : table) EXPECT_EQ(ParentDirectory(path), parent) << path;
}

TEST(RemotePathTest, ChangeDirectoryAnswers) {
  const std::tuple<const char*, const char*, const char*> table[] = {
      {"/pub", "sub", "/pub/sub"},  {"/pub/", "sub/deep/", "/pub/sub/deep"}, {"/pub", "/abs/./x", "/abs/x"},
      {"/pub/sub", "..", "/pub"},   {"/", "../..", "/"},                     {"/pub", "", "/pub"}};
  for (const auto& [current, typed, resolved] : table) EXPECT_EQ(ResolveRemotePath(current, typed), resolved) << typed;
}

TEST(RemotePathTest, WalkedDirectoryBelowTheBatchStart) {
  const std::tuple<const char*, const char*, const char*> table[] = {
      {"/pub/tree", "/pub/", "tree/"}, {"/pub/tree/sub", "/pub/", "tree/sub/"}, {"/pub", "/pub/", ""}, {"/a", "/", "a/"}};
  for (const auto& [walked, base, relative] : table) EXPECT_EQ(RelativeWalkPath(walked, base), relative) << walked;
}

TEST(RemotePathTest, SafeEntryNames) {
  const std::pair<std::string, bool> table[] = {
      {"", false},    {".", false},         {"..", false},     {"a/b", false},
      {"a\\b", false}, {std::string("a\0b", 3), false}, {"..a", true}, {"read me.txt", true},
      {"Отчёт", true}};
  for (const auto& [name, safe] : table) EXPECT_EQ(IsSafeEntryName(name), safe) << name;
}

TEST(RemoteNamesTest, TypedNamesEncodedOrRefused) {
  struct Case {
    const char* name;
    std::string typed;
    platform::CharacterSet set;
    std::string bytes;    // when sent
    std::string refusal;  // when refused
  };
  using platform::CharacterSet;
  const Case cases[] = {
      {"KOI8-R bytes", "Ёлка", CharacterSet::Koi8R, "\xB3\xCC\xCB\xC1", ""},
      {"CP1251 bytes", "Ёлка", CharacterSet::Cp1251, "\xA8\xEB\xEA\xE0", ""},
      {"a character the set lacks", "a😀b", CharacterSet::Koi8R, "", "The name \"a😀b\" cannot be sent: KOI8-R has no \"😀\""},
      {"automatic sends UTF-8", "Ёлка", CharacterSet::Automatic, "Ёлка", ""},
      {"automatic sends a local name that is not UTF-8 as it is", "\xA8\xEB", CharacterSet::Automatic, "\xA8\xEB", ""},
      {"UTF-8 refuses bytes that are not UTF-8", "a\xA8", CharacterSet::Utf8, "",
       "The name \"aЁ\" cannot be sent: UTF-8 has no \"\xEF\xBF\xBD\""},
  };
  for (const Case& c : cases) {
    const NameForServer name = EncodeServerName(c.typed, c.set);
    EXPECT_EQ(name.bytes, c.bytes) << c.name;
    EXPECT_EQ(name.refusal, c.refusal) << c.name;
  }
}

TEST(RemoteNamesTest, LocalNamesDecodedPartByPart) {
  using platform::CharacterSet;
  EXPECT_EQ(LocalNameOf("\xB3\xCC\xCB\xC1/a b", CharacterSet::Koi8R), "Ёлка/a b");
  // Each part by the automatic rule alone: a UTF-8 part stays UTF-8 beside a CP1251 one.
  EXPECT_EQ(LocalNameOf("Ёлка/\xA8\xEB/", CharacterSet::Automatic), "Ёлка/Ёл/");
  EXPECT_EQ(LocalNameOf("a\xFF", CharacterSet::Utf8), "a\xEF\xBF\xBD");
}

// ---- Transfers ----------------------------------------------------------------------------------

struct TypeCase {
  const char* name;
  int transferMode;
  const char* extensions;
  const char* file;
  bool binaryNow;
  TypeSwitch expected;
};

class TransferTypeTest : public ::testing::TestWithParam<TypeCase> {};

TEST_P(TransferTypeTest, Chooses) {
  const TypeCase& c = GetParam();
  EXPECT_EQ(ChooseTransferType(c.transferMode, c.extensions, c.file, c.binaryNow), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TransferTypeTest,
    ::testing::Values(TypeCase{"ModeZeroIsBinary", 0, "txt", "/a/b.txt", false, TypeSwitch::Binary},
                      TypeCase{"ModeZeroSendsNothingWhenBinary", 0, "txt", "/a/b.txt", true, TypeSwitch::None},
                      TypeCase{"ExtensionInsideAListedOne", 1, "html,txt", "/a/page.htm", true, TypeSwitch::Ascii},
                      TypeCase{"AlreadyAscii", 1, "html", "/a/page.htm", false, TypeSwitch::None},
                      TypeCase{"LongerExtensionIsNotInside", 1, "htm", "/a/page.html", false, TypeSwitch::Binary},
                      TypeCase{"UnlistedAlwaysSendsBinary", 1, "txt", "/a/b.bin", true, TypeSwitch::Binary},
                      TypeCase{"NoExtensionIsBinary", 1, "txt", "/a.txt/README", true, TypeSwitch::Binary},
                      TypeCase{"ModeTwoListedStaysBinary", 2, "txt", "b.txt", true, TypeSwitch::None}),
    testsupport::CaseName());

TEST(QueueEntryTest, Splits) {
  const std::tuple<std::string, std::string, std::int64_t, bool> table[] = {
      {"/pub/a b.txt\t1234", "/pub/a b.txt", 1234, true},
      {"big\t6442450944", "big", 6442450944, true},
      {"x\t12k", "x", 0, false},
      {"x\t", "x", 0, false},
      {"no tab", "no tab", 0, false}};
  for (const auto& [entry, path, size, known] : table) {
    const QueuedFile file = SplitQueueEntry(entry);
    EXPECT_EQ(file.path, path);
    EXPECT_EQ(file.size, size) << entry;
    EXPECT_EQ(file.sizeKnown, known) << entry;
  }
}

// ---- Enabling -----------------------------------------------------------------------------------

struct StateCase {
  const char* name;
  std::function<void(CommandStates&)> apply;
  Command command;
  Surface surface;
  bool enabled;
};

class CommandStateTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(CommandStateTest, Enabling) {
  CommandStates states;
  GetParam().apply(states);
  EXPECT_EQ(states.Enabled(GetParam().command, GetParam().surface), GetParam().enabled);
}

const auto kNoSession = [](CommandStates& s) { EnableRemoteCommands(s, false, false); };
const auto kNoSessionSiteSelected = [](CommandStates& s) { EnableRemoteCommands(s, false, true); };
const auto kSession = [](CommandStates& s) { EnableRemoteCommands(s, true, false); };
const auto kLocalDirectorySelected = [](CommandStates& s) {
  UpdateLocalCommands(s, local::LocalCommands{false, true, true, true});
};

INSTANTIATE_TEST_SUITE_P(
    Table, CommandStateTest,
    ::testing::Values(
        StateCase{"PropertiesButtonWithoutSelection", kNoSession, Command::SiteProperties, Surface::Control, true},
        StateCase{"PropertiesMenuNeedsASite", kNoSession, Command::SiteProperties, Surface::RemotePopup, false},
        StateCase{"PropertiesMenuWithASite", kNoSessionSiteSelected, Command::SiteProperties, Surface::MainMenu, true},
        StateCase{"OptionsOffInSession", kSession, Command::Options, Surface::MainMenu, false},
        StateCase{"NewSiteOffInSession", kSession, Command::NewSite, Surface::RemotePopup, false},
        StateCase{"DisconnectInSession", kSession, Command::Disconnect, Surface::Control, true},
        StateCase{"RemoteFilterInSession", kSession, Command::RemoteFilter, Surface::MainMenu, true},
        StateCase{"PathComboOffWhileBusy", [](CommandStates& s) { EnableBusyCommands(s, true); }, Command::RemotePath,
                  Surface::Control, false},
        StateCase{"LocalRenameButtonStays", kLocalDirectorySelected, Command::LocalRename, Surface::Control, true},
        StateCase{"LocalRenameMenuWantsAFile", kLocalDirectorySelected, Command::LocalRename, Surface::MainMenu, false},
        StateCase{"LocalDeleteButtonTakesADirectory", kLocalDirectorySelected, Command::LocalDelete, Surface::Control,
                  true},
        StateCase{"LocalDeleteMenuWantsAFile", kLocalDirectorySelected, Command::LocalDelete, Surface::MainMenu, false},
        StateCase{"UploadEntryFollowsTheLocalSelection", kLocalDirectorySelected, Command::UploadSelection,
                  Surface::MainMenu, true}), testsupport::CaseName());

// ---- Keep-alive ticks ---------------------------------------------------------------------------

struct KeepAliveCase {
  const char* name;
  bool keepAlive;
  std::string commands;
  int keepStart;
  int keepInterval;
  bool mayRun;
  bool rearm;  // a request completed after the session started
  int ticks;
  std::vector<std::string> sent;
  bool enabledAfter;
};

class KeepAliveTest : public ::testing::TestWithParam<KeepAliveCase> {};

TEST_P(KeepAliveTest, Ticks) {
  const KeepAliveCase& c = GetParam();
  ProgramOptions options;
  options.KeepAlive = c.keepAlive;
  options.KeepCommands = c.commands;
  options.KeepStart = c.keepStart;
  options.KeepInterval = c.keepInterval;
  std::vector<std::string> sent;
  KeepAlive keepAlive(options, [&] { return c.mayRun; }, [&](const std::string& command) { sent.push_back(command); });
  keepAlive.ArmAtSessionStart();
  EXPECT_EQ(keepAlive.Interval(), c.keepStart);
  if (c.rearm) keepAlive.Rearm();
  // The timer ticks only while enabled.
  for (int i = 0; i < c.ticks && keepAlive.Enabled(); ++i) keepAlive.Tick();
  EXPECT_EQ(sent, c.sent);
  EXPECT_EQ(keepAlive.Enabled(), c.enabledAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeepAliveTest,
    ::testing::Values(
        KeepAliveCase{"OffWithoutCommandsNeverArms", false, "", 3, 10, true, false, 20, {}, false},
        KeepAliveCase{"OffWithCommandsWaitsForARequest", false, "NOOP", 3, 10, true, false, 20, {}, false},
        KeepAliveCase{"OffWithCommandsArmedByARequest", false, "NOOP", 3, 10, true, true, 4, {"NOOP"}, true},
        KeepAliveCase{"CommandsInTurnOnePerIdlePeriod", true, "NOOP,PWD", 3, 10, true, false, 12,
                      {"NOOP", "PWD", "NOOP"}, true},
        KeepAliveCase{"NothingBeforeKeepStartIsPassed", true, "NOOP", 3, 10, true, false, 3, {}, true},
        KeepAliveCase{"BusyEngineSwitchesItOff", true, "NOOP", 3, 1, false, false, 100, {}, false}),
    testsupport::CaseName());

}  // namespace
