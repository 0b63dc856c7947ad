// The SMTP sink for tests.
#include "support/SmtpSink.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace yearend::testing {

namespace {

const char* kScript = YEAREND_SOURCE_DIR "/scripts/smtp-sink.py";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv, std::string* out) {
  int pipeFd[2];
  if (pipe(pipeFd) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(pipeFd[1], STDOUT_FILENO);
    close(pipeFd[0]);
    close(pipeFd[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  close(pipeFd[1]);
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(pipeFd[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  close(pipeFd[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<SmtpSink> SmtpSink::Start(const SinkOptions& options, std::string* why) {
  if (RunProgram({"/usr/bin/python3", "-c", "import aiosmtpd"}) != 0) {
    if (why) *why = "python3-aiosmtpd is not installed";
    return std::nullopt;
  }
  SmtpSink sink;
  char pattern[] = "/tmp/smtpsink-XXXXXX";
  if (!mkdtemp(pattern)) return std::nullopt;
  sink.folder_ = pattern;
  std::vector<std::string> argv{"/usr/bin/python3", kScript, "--out", sink.folder_.string()};
  if (!options.authUser.empty()) {
    argv.push_back("--auth");
    argv.push_back(options.authUser + ":" + options.authPassword);
  }
  if (options.startTls || options.implicitTls) {
    sink.certificate_ = sink.folder_ / "cert.pem";
    const fs::path key = sink.folder_ / "key.pem";
    std::string ignored;
    if (RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj",
                    "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", "-keyout",
                    key.string(), "-out", sink.certificate_.string()},
                   &ignored) != 0) {
      if (why) *why = "openssl could not make a test certificate";
      return std::nullopt;
    }
    argv.insert(argv.end(), {"--cert", sink.certificate_.string(), "--key", key.string()});
    argv.push_back(options.startTls ? "--starttls" : "--implicit");
  }
  for (const auto& r : options.refuse) argv.insert(argv.end(), {"--refuse", r});
  fs::create_directories(sink.folder_ / "mail");
  argv[3] = (sink.folder_ / "mail").string();

  int in[2], out[2];
  if (pipe(in) != 0 || pipe(out) != 0) return std::nullopt;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(in[0]);
    close(in[1]);
    close(out[0]);
    close(out[1]);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  sink.pid_ = pid;
  sink.stdinFd_ = in[1];
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  sink.port_ = std::atoi(line.c_str());
  if (sink.port_ <= 0) {
    if (why) *why = "the SMTP sink did not start";
    return std::nullopt;
  }
  return sink;
}

SmtpSink::SmtpSink(SmtpSink&& other) noexcept
    : pid_(other.pid_), stdinFd_(other.stdinFd_), port_(other.port_), folder_(std::move(other.folder_)),
      certificate_(std::move(other.certificate_)) {
  other.pid_ = -1;
  other.stdinFd_ = -1;
  other.folder_.clear();
}

SmtpSink::~SmtpSink() {
  if (stdinFd_ >= 0) close(stdinFd_);
  if (pid_ > 0) {
    // Closing its input stops the sink; it is killed when it does not stop at once.
    for (int i = 0; i < 50; ++i) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      usleep(20000);
    }
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  if (!folder_.empty()) {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
}

std::vector<ReceivedMessage> SmtpSink::Messages() const {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder_ / "mail"))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  std::vector<ReceivedMessage> out;
  for (const auto& file : files) {
    const std::string text = ReadFile(file);
    const QJsonObject o = QJsonDocument::fromJson(QByteArray(text.data(), static_cast<int>(text.size()))).object();
    ReceivedMessage m;
    auto s = [&](const char* key) { return o.value(key).toString().toStdString(); };
    m.mailFrom = s("mail_from");
    for (const auto& r : o.value("rcpt_tos").toArray()) m.rcptTo.push_back(r.toString().toStdString());
    m.authLogin = s("auth");
    m.tls = o.value("tls").toBool();
    m.from = s("from");
    m.to = s("to");
    m.subject = s("subject");
    m.rawSubject = s("raw_subject");
    m.date = s("date");
    m.messageId = s("message_id");
    m.body = s("body");
    m.clientPort = o.value("client_port").toInt();
    for (const auto& a : o.value("attachments").toArray()) {
      const QJsonObject ao = a.toObject();
      m.attachments.push_back({ao.value("name").toString().toStdString(), ao.value("type").toString().toStdString(),
                               fs::path(ao.value("file").toString().toStdString())});
    }
    out.push_back(std::move(m));
  }
  return out;
}

}  // namespace yearend::testing
