#include "transfer/curl_net.h"
#include "transfer/net_messages.h"

#include "support/local_server.h"
#include "support/temp_dir.h"
#include "support/file_contents.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace quendra::transfer {
namespace {

using test::writeFile;
using test::readFile;
using test::namesIn;

using test::TempDir;

// Bytes of every value, so that a binary transfer that touched CR, LF or NUL shows.
std::string allBytes() {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += char(i);
    return bytes + "\r\n\n\r" + std::string(100'000, 'x');
}

// Every status text a transfer reported.
struct StatusLog {
    std::vector<std::string> texts;
    StatusCallback callback() {
        return [this](const std::string& text) { texts.push_back(text); };
    }
    bool mentions(const std::string& part) const {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.find(part) != t.npos; });
    }
};

class FtpStore : public ::testing::Test {
protected:
    FtpStore() {
        std::filesystem::create_directories(root / "tovald");
        writeFile(local / "a.dbf", allBytes());
        writeFile(local / "b.txt", "riga\r\n");
        writeFile(local / "empty", "");
    }
    FtpServer at(const test::LocalServer& server, std::string user, std::string password) const {
        return {"127.0.0.1", server.port(), std::move(user), std::move(password), "/tovald", storage::FtpTls::IfOffered};
    }
    // The commands a server with this log received, in order.
    std::vector<std::string> commands() const {
        std::vector<std::string> lines;
        std::istringstream in(readFile(commandLog));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    TempDir root;
    TempDir local;
    std::filesystem::path commandLog = local / "comandi.log";
    CurlNet net;
    StatusLog status;
};

TEST_F(FtpStore, StoresTheFilesBinaryUnderTheirRemoteNamesInTheDirectory) {
    const auto server = test::ftpServer(root.path(), "administrator", "s3gr3t0");
    const NetResult result = net.ftpStore(at(server, "administrator", "s3gr3t0"),
                                          {{local / "a.dbf", "12345a.dbf"},
                                           {local / "b.txt", "12345 b è.txt"},
                                           {local / "empty", "12345empty"}},
                                          status.callback());
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(namesIn(root / "tovald"), (std::vector<std::string>{"12345 b è.txt", "12345a.dbf", "12345empty"}));
    EXPECT_EQ(readFile(root / "tovald" / "12345a.dbf"), allBytes());
    EXPECT_EQ(readFile(root / "tovald" / "12345 b è.txt"), "riga\r\n");
    EXPECT_EQ(readFile(root / "tovald" / "12345empty"), "");
    EXPECT_TRUE(status.mentions("Connessione a 127.0.0.1"));
    EXPECT_TRUE(status.mentions("12345a.dbf inviato"));
    EXPECT_TRUE(status.mentions("Trasmissione terminata"));
    EXPECT_FALSE(status.mentions("s3gr3t0"));
}

TEST_F(FtpStore, WithoutAUserNameLogsInAnonymously) {
    const auto server = test::ftpServer(root.path(), "anonymous", "");
    const NetResult result = net.ftpStore(at(server, "", ""), {{local / "b.txt", "x.txt"}}, {});
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(readFile(root / "tovald" / "x.txt"), "riga\r\n");
}

TEST_F(FtpStore, ARefusedLoginIsReportedWithoutThePassword) {
    const auto server = test::ftpServer(root.path(), "administrator", "giusta");
    const NetResult result =
        net.ftpStore(at(server, "administrator", "sbagliata"), {{local / "b.txt", "x.txt"}}, status.callback());
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error, "Il server 127.0.0.1 ha rifiutato l'accesso (nome utente o password).");
    EXPECT_TRUE(namesIn(root / "tovald").empty());
    EXPECT_FALSE(status.mentions("sbagliata"));
}

TEST_F(FtpStore, AMissingDirectoryOrLocalFileStopsTheRunAndKeepsWhatWasStored) {
    const auto server = test::ftpServer(root.path(), "anonymous", "");
    FtpServer elsewhere = at(server, "", "");
    elsewhere.directory = "/manca";
    EXPECT_EQ(net.ftpStore(elsewhere, {{local / "b.txt", "x.txt"}}, {}).error,
              "Il server 127.0.0.1 non permette l'accesso alla cartella o al file \"x.txt\".");

    const NetResult result =
        net.ftpStore(at(server, "", ""), {{local / "b.txt", "first.txt"}, {local / "nowhere", "second.txt"}}, {});
    EXPECT_EQ(result.error, "Il file \"" + (local / "nowhere").string() + "\" non si può leggere.");
    EXPECT_EQ(namesIn(root / "tovald"), std::vector<std::string>{"first.txt"});
}

TEST_F(FtpStore, NoServerListeningFailsAtOnce) {
    const FtpServer nobody{"127.0.0.1", test::unusedPort(), "administrator", "x", "/tovald"};
    EXPECT_EQ(net.ftpStore(nobody, {{local / "b.txt", "x.txt"}}, {}).error,
              "Il server 127.0.0.1 non accetta la connessione.");
    const FtpServer nonsense{"non è un host", 21, "", "", "/tovald"};
    EXPECT_EQ(net.ftpStore(nonsense, {{local / "b.txt", "x.txt"}}, {}).error, invalidAddressText());
}

// An environment variable set for one test, as an office network sets it.
class EnvironmentValue {
public:
    EnvironmentValue(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
    ~EnvironmentValue() { ::unsetenv(name_); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

private:
    const char* name_;
};

TEST_F(FtpStore, NeverGoesThroughAProxyOfTheEnvironment) {
    const auto server = test::ftpServer(root.path(), "administrator", "s3gr3t0");
    const auto proxyLog = local / "proxy.log";
    const auto proxy = test::proxyServer(proxyLog);
    for (const char* variable : {"ftp_proxy", "all_proxy", "ALL_PROXY"}) {
        const EnvironmentValue set(variable, proxy.webAddress());
        const NetResult result = net.ftpStore(at(server, "administrator", "s3gr3t0"), {{local / "b.txt", variable}}, {});
        ASSERT_TRUE(result.ok()) << variable << ": " << result.error;
        EXPECT_EQ(readFile(root / "tovald" / variable), "riga\r\n");
    }
    EXPECT_FALSE(std::filesystem::exists(proxyLog)) << "the proxy heard nothing, least of all the password";
}

TEST_F(FtpStore, AFileCountsAsSentOnlyWhenTheServerConfirmedIt) {
    const auto server = test::ftpServer(root.path(), "anonymous", "", {.unconfirmed = {"b.txt"}});
    const NetResult result = net.ftpStore(
        at(server, "", ""), {{local / "a.dbf", "a.dbf"}, {local / "b.txt", "b.txt"}, {local / "a.dbf", "c.dbf"}},
        status.callback());
    EXPECT_EQ(result.error, "Il server 127.0.0.1 non ha accettato il file \"b.txt\".");
    EXPECT_TRUE(status.mentions("a.dbf inviato"));
    EXPECT_FALSE(status.mentions("b.txt inviato"));
    EXPECT_FALSE(status.mentions("c.dbf"));
}

class HttpGet : public ::testing::Test {
protected:
    HttpGet() {
        writeFile(root / "ver.txt", "4.78\r\n");
        writeFile(root / "empty.txt", "");
        writeFile(root / "big.txt", std::string(70'000, '4'));
        writeFile(root / "program", allBytes());
        writeFile(root / "cut.pdf", allBytes());
    }
    WebFile url(const std::string& name) const { return {server.webAddress() + "/" + name, ""}; }
    TempDir root;
    TempDir local;
    test::LocalServer server = test::httpServer(root.path(), {.dropped = {"cut.pdf"}});
    CurlNet net;
    StatusLog status;
};

TEST_F(HttpGet, ATextComesWholeOnlyWithA200AndABody) {
    const TextResult version = net.httpGetText(url("ver.txt"), status.callback());
    ASSERT_TRUE(version.ok()) << version.error;
    EXPECT_EQ(version.body, "4.78\r\n");
    EXPECT_TRUE(status.mentions("Connessione a 127.0.0.1"));

    EXPECT_EQ(net.httpGetText(url("manca.txt"), {}).error, "Il file \"manca.txt\" non si trova sul server 127.0.0.1.");
    EXPECT_EQ(net.httpGetText(url("empty.txt"), {}).error,
              "Il server 127.0.0.1 ha inviato un file vuoto per \"empty.txt\".");
    EXPECT_EQ(net.httpGetText(url("big.txt"), {}).error,
              "Il server 127.0.0.1 ha inviato per \"big.txt\" un testo troppo lungo.");
    EXPECT_EQ(net.httpGetText(url("cut.pdf"), {}).error,
              "La connessione con il server 127.0.0.1 si è interrotta durante il trasferimento di \"cut.pdf\".");
    EXPECT_TRUE(net.httpGetText(url("manca.txt"), {}).body.empty());
}

TEST_F(HttpGet, AddressesThatAreNoWebAddressesAreRefusedWithoutNamingThem) {
    for (const std::string bad : {"ftp://127.0.0.1/ver.txt", "file:///etc/passwd", "velmora.example/ver.txt", ""}) {
        EXPECT_EQ(net.httpGetText({bad, ""}, {}).error, invalidAddressText()) << bad;
    }
    const std::string withCredentials = "http://utente:segreto@127.0.0.1:" + std::to_string(test::unusedPort()) + "/x";
    const TextResult refused = net.httpGetText({withCredentials, ""}, {});
    EXPECT_EQ(refused.error, "Il server 127.0.0.1 non accetta la connessione.");
}

TEST_F(HttpGet, ADownloadReplacesTheFileOnlyWhenItArrivedWhole) {
    const auto target = local / "quendra2015.pdf";
    writeFile(target, "il manuale buono");
    EXPECT_FALSE(net.download(url("manca.pdf"), target, FileKind::Document, {}, {}).ok());
    EXPECT_FALSE(net.download(url("empty.txt"), target, FileKind::Document, {}, {}).ok());
    EXPECT_EQ(net.download(url("cut.pdf"), target, FileKind::Document, {}, status.callback()).error,
              "La connessione con il server 127.0.0.1 si è interrotta durante il trasferimento di \"cut.pdf\".");
    EXPECT_TRUE(status.mentions("Scaricamento di cut.pdf: "));
    EXPECT_EQ(readFile(target), "il manuale buono");
    EXPECT_EQ(namesIn(local.path()), std::vector<std::string>{"quendra2015.pdf"}) << "no partial file stays";

    ASSERT_TRUE(net.download(url("program"), target, FileKind::Document, {}, {}).ok());
    EXPECT_EQ(readFile(target), allBytes());
    EXPECT_EQ(namesIn(local.path()), std::vector<std::string>{"quendra2015.pdf"});
}

TEST_F(HttpGet, ADownloadFirstRemovesThePartialFilesOfEarlierRuns) {
    const auto target = local / "quendra2015";
    writeFile(local / ".quendra2015.part-Ab12Cd", "metà di un programma di una corsa interrotta");
    writeFile(local / ".quendra2015.part-Zz9", "not made by us");
    writeFile(local / ".quendra2015.pdf.part-Ab12Cd", "another target's");
    EXPECT_FALSE(net.download(url("manca"), target, FileKind::Program, {}, {}).ok());
    EXPECT_EQ(namesIn(local.path()), (std::vector<std::string>{".quendra2015.part-Zz9", ".quendra2015.pdf.part-Ab12Cd"}));
}

TEST_F(HttpGet, ADownloadedProgramCanBeRunAndADocumentCannot) {
    const auto program = local / "quendra2015";
    const auto manual = local / "manual.pdf";
    ASSERT_TRUE(net.download(url("program"), program, FileKind::Program, {}, {}).ok());
    ASSERT_TRUE(net.download(url("program"), manual, FileKind::Document, {}, {}).ok());
    EXPECT_EQ(::access(program.c_str(), X_OK), 0);
    EXPECT_NE(::access(manual.c_str(), X_OK), 0);
    EXPECT_EQ(::access(manual.c_str(), R_OK), 0);
}

TEST_F(HttpGet, ADownloadIntoAMissingDirectoryFailsWithTheLocalPath) {
    const auto target = local / "manca" / "kr000000.dbf";
    EXPECT_EQ(net.download(url("program"), target, FileKind::Document, {}, {}).error,
              "Il file \"" + target.string() + "\" non si può scrivere.");
}

TEST_F(HttpGet, ARefusingCheckKeepsTheTargetAndSeesTheWholeFile) {
    const auto target = local / "quendra2015";
    writeFile(target, "il programma buono");
    std::string seen;
    const NetResult refused = net.download(url("program"), target, FileKind::Program,
                                           [&](const std::filesystem::path& arrived) {
                                               seen = readFile(arrived);
                                               return std::string("firma non valida");
                                           },
                                           {});
    EXPECT_EQ(refused.error, "firma non valida");
    EXPECT_EQ(seen, allBytes());
    EXPECT_EQ(readFile(target), "il programma buono");
    EXPECT_EQ(namesIn(local.path()), std::vector<std::string>{"quendra2015"}) << "no partial file stays";
}

TEST_F(HttpGet, ADownloadLargerThanTheBoundIsRefused) {
    const auto target = local / "quendra2015.pdf";
    writeFile(target, "il manuale buono");
    CurlNet bounded(NetLimits{.fileBytes = 50'000});
    EXPECT_EQ(bounded.download(url("program"), target, FileKind::Document, {}, {}).error,
              "Il server 127.0.0.1 ha inviato per \"program\" un file troppo grande.");
    EXPECT_EQ(readFile(target), "il manuale buono");
    EXPECT_EQ(namesIn(local.path()), std::vector<std::string>{"quendra2015.pdf"});
    EXPECT_TRUE(bounded.download(url("ver.txt"), target, FileKind::Document, {}, {}).ok());
}

// An https server with a throw-away certificate, and a plain one beside it.
class Https : public ::testing::Test {
protected:
    Https() {
        writeFile(root / "ver.txt", "4.8");
        writeFile(root / "altro.txt", "4.9");
    }
    WebFile at(const test::LocalServer& server, const std::string& name, bool trusted = true) const {
        return {server.webAddress() + "/" + name, trusted ? certificate.certificate.string() : ""};
    }
    TempDir root;
    TempDir keys;
    test::TestCertificate certificate = test::makeCertificate(keys.path());
    test::LocalServer plain = test::httpServer(root.path());
    CurlNet net;
};

TEST_F(Https, TheCertificateMustBeTrusted) {
    const auto secure = test::httpServer(root.path(), {.tls = &certificate});
    ASSERT_EQ(secure.webAddress().rfind("https://", 0), 0u);
    EXPECT_EQ(net.httpGetText(at(secure, "ver.txt"), {}).body, "4.8");
    const std::string untrusted = "Il certificato del server 127.0.0.1 non è valido o non è riconosciuto: "
                                  "la connessione sicura non è stata stabilita.";
    EXPECT_EQ(net.httpGetText(at(secure, "ver.txt", false), {}).error, untrusted) << "not in the system's store";
    WebFile missingFile = at(secure, "ver.txt");
    missingFile.caFile = (keys / "manca.pem").string();
    EXPECT_EQ(net.httpGetText(missingFile, {}).error,
              "Il file dei certificati indicato in tovald.INI (CaFile) non si può leggere.");
}

TEST_F(Https, ARedirectNeverLeadsFromHttpsToHttp) {
    const std::string downgrade = plain.webAddress() + "/ver.txt";
    const auto secure = test::httpServer(root.path(), {.redirects = {{"ver.txt", downgrade}, {"manuale.pdf", downgrade}},
                                                       .tls = &certificate});
    const TextResult refused = net.httpGetText(at(secure, "ver.txt"), {});
    EXPECT_EQ(refused.error,
              "Il server 127.0.0.1 ha rimandato \"ver.txt\" a un indirizzo non protetto (http): il file non è stato "
              "scaricato.");
    EXPECT_TRUE(refused.body.empty());
    const auto target = writeFile(keys / "manuale.pdf", "il manuale buono");
    EXPECT_FALSE(net.download(at(secure, "manuale.pdf"), target, FileKind::Document, {}, {}).ok());
    EXPECT_EQ(readFile(target), "il manuale buono");

    const auto onward = test::httpServer(root.path(), {.redirects = {{"ver.txt", at(secure, "altro.txt").url}},
                                                       .tls = &certificate});
    EXPECT_EQ(net.httpGetText(at(onward, "ver.txt"), {}).body, "4.9") << "https to https is followed";
    const auto plainOnward = test::httpServer(root.path(), {.redirects = {{"ver.txt", plain.webAddress() + "/altro.txt"}}});
    EXPECT_EQ(net.httpGetText(at(plainOnward, "ver.txt", false), {}).body, "4.9") << "http to http is followed";
}

// FTP with explicit TLS (AUTH TLS), against servers that log the commands they receive.
class Ftps : public FtpStore {
protected:
    FtpServer secured(const test::LocalServer& server, storage::FtpTls tls, bool trusted = true) const {
        FtpServer to = at(server, "administrator", "s3gr3t0");
        to.tls = tls;
        if (trusted) to.caFile = certificate.certificate.string();
        return to;
    }
    bool received(const std::string& command) const {
        const std::vector<std::string> all = commands();
        return std::find(all.begin(), all.end(), command) != all.end();
    }
    TempDir keys;
    test::TestCertificate certificate = test::makeCertificate(keys.path());
};

TEST_F(Ftps, RequiredTlsLogsInAndStoresOnlyEncrypted) {
    const auto server = test::ftpServer(root.path(), "administrator", "s3gr3t0", {&certificate, commandLog});
    const NetResult sent = net.ftpStore(secured(server, storage::FtpTls::Required), {{local / "a.dbf", "a.dbf"}}, {});
    ASSERT_TRUE(sent.ok()) << sent.error;
    EXPECT_EQ(readFile(root / "tovald" / "a.dbf"), allBytes());
    const std::vector<std::string> said = commands();
    const auto position = [&](const std::string& command) { return std::find(said.begin(), said.end(), command); };
    EXPECT_LT(position("AUTH"), position("USER")) << "the password goes through TLS";
    EXPECT_LT(position("PROT"), position("STOR")) << "the file goes through TLS";
}

TEST_F(Ftps, RequiredTlsAgainstAServerWithoutItSendsNothing) {
    const auto server = test::ftpServer(root.path(), "administrator", "s3gr3t0", {nullptr, commandLog});
    EXPECT_EQ(net.ftpStore(secured(server, storage::FtpTls::Required), {{local / "a.dbf", "a.dbf"}}, {}).error,
              "Il server 127.0.0.1 non offre la connessione cifrata (TLS) richiesta dalle impostazioni: non è stato "
              "inviato nulla.");
    EXPECT_TRUE(namesIn(root / "tovald").empty());
    EXPECT_TRUE(received("AUTH"));
    EXPECT_FALSE(received("USER") || received("PASS")) << "not even the login";
}

TEST_F(Ftps, IfOfferedFallsBackToPlainButNeverPastABadCertificate) {
    const auto plain = test::ftpServer(root.path(), "administrator", "s3gr3t0");
    ASSERT_TRUE(net.ftpStore(secured(plain, storage::FtpTls::IfOffered), {{local / "b.txt", "b.txt"}}, {}).ok());
    ASSERT_TRUE(net.ftpStore(secured(plain, storage::FtpTls::Off), {{local / "b.txt", "c.txt"}}, {}).ok());

    const auto server = test::ftpServer(root.path(), "administrator", "s3gr3t0", {&certificate, commandLog});
    EXPECT_EQ(net.ftpStore(secured(server, storage::FtpTls::IfOffered, false), {{local / "a.dbf", "a.dbf"}}, {}).error,
              "Il certificato del server 127.0.0.1 non è valido o non è riconosciuto: la connessione sicura non è "
              "stata stabilita.");
    EXPECT_FALSE(received("PASS"));
    EXPECT_EQ(namesIn(root / "tovald"), (std::vector<std::string>{"b.txt", "c.txt"}));
}

}  // namespace
}  // namespace quendra::transfer
