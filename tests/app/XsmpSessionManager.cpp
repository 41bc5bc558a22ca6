// A session manager for the tests: the manager's side of the X session protocol (XSMP, over ICE),
// as a desktop runs it for its X programs, driven by lines. The program under test connects to
// it as to any desktop's, through SESSION_MANAGER, with the cookie this manager writes to the
// file ICEAUTHORITY names.
//
// It says, one line each, on its standard output:
//   ready <address>                      listening; the address is SESSION_MANAGER's value
//   register-client                      a client has connected and registered
//   interact-request dialog=normal|error
//   interact-done cancel=0|1
//   save-yourself-request
//   save-yourself-done success=0|1
//   close-connection                     a client said goodbye
//   connection-lost                      a client's connection broke or closed
//   error <what>
// and takes, one line each, on its standard input (each goes to every registered client):
//   save-yourself type=local|global|both shutdown=0|1 interact=none|errors|any fast=0|1
//   interact             lets the client that asked interact
//   auto-interact 0|1    whether a request to interact is let at once, as desktops do (the default)
//   die | shutdown-cancelled | save-complete
// It ends at the end of its input.
#include <X11/ICE/ICElib.h>
#include <X11/ICE/ICEutil.h>
#include <X11/SM/SMlib.h>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Client {
  SmsConn sms = nullptr;
  bool registered = false;
  bool wantsToInteract = false;
};

std::vector<IceConn> gConnections;
std::vector<Client *> gClients;
bool gAutoInteract = true;
int gListenerCount = 0;
IceListenObj *gListeners = nullptr;

void say(const std::string &line) {
  std::cout << line << std::endl;
}

Client *clientOf(SmPointer data) {
  return static_cast<Client *>(data);
}

Status registerClient(SmsConn sms, SmPointer data, char *previousId) {
  std::free(previousId);
  // An ID made of the host's address, else of this manager's process and a count: both unique here.
  static int made = 0;
  char *generated = SmsGenerateClientID(sms);
  std::string id =
      generated ? generated : "2kestrova" + std::to_string(::getpid()) + "-" + std::to_string(++made);
  std::free(generated);
  SmsRegisterClientReply(sms, id.data());
  clientOf(data)->registered = true;
  say("register-client");
  return 1;
}

void interactRequest(SmsConn sms, SmPointer data, int dialogType) {
  say(std::string("interact-request dialog=") + (dialogType == SmDialogError ? "error" : "normal"));
  if (gAutoInteract)
    SmsInteract(sms);
  else
    clientOf(data)->wantsToInteract = true;
}

void interactDone(SmsConn, SmPointer, Bool cancelShutdown) {
  say("interact-done cancel=" + std::to_string(cancelShutdown ? 1 : 0));
}

void saveYourselfRequest(SmsConn, SmPointer, int, Bool, int, Bool, Bool) {
  say("save-yourself-request");
}

void phase2Request(SmsConn sms, SmPointer) {
  // Nothing else saves in this session: the second phase may start at once.
  SmsSaveYourselfPhase2(sms);
}

void saveYourselfDone(SmsConn, SmPointer, Bool success) {
  say("save-yourself-done success=" + std::to_string(success ? 1 : 0));
}

void forget(SmsConn sms) {
  const auto at = std::find_if(gClients.begin(), gClients.end(), [sms](Client *c) { return c->sms == sms; });
  if (at != gClients.end()) {
    delete *at;
    gClients.erase(at);
  }
  SmsCleanUp(sms);
}

void dropConnection(IceConn ice) {
  for (Client *c : std::vector<Client *>(gClients))
    if (SmsGetIceConnection(c->sms) == ice)
      forget(c->sms);
  gConnections.erase(std::remove(gConnections.begin(), gConnections.end(), ice), gConnections.end());
  IceSetShutdownNegotiation(ice, False);
  IceCloseConnection(ice);
}

void closeConnection(SmsConn sms, SmPointer, int count, char **reasons) {
  say("close-connection");
  SmFreeReasons(count, reasons);
  dropConnection(SmsGetIceConnection(sms));
}

void setProperties(SmsConn, SmPointer, int count, SmProp **props) {
  for (int i = 0; i < count; ++i)
    SmFreeProperty(props[i]);
  std::free(props);
}

void deleteProperties(SmsConn, SmPointer, int count, char **names) {
  for (int i = 0; i < count; ++i)
    std::free(names[i]);
  std::free(names);
}

void getProperties(SmsConn sms, SmPointer) {
  SmsReturnProperties(sms, 0, nullptr);
}

Status newClient(SmsConn sms, SmPointer, unsigned long *mask, SmsCallbacks *callbacks, char **) {
  auto *client = new Client;
  client->sms = sms;
  gClients.push_back(client);
  std::memset(callbacks, 0, sizeof *callbacks);
  callbacks->register_client = {registerClient, client};
  callbacks->interact_request = {interactRequest, client};
  callbacks->interact_done = {interactDone, client};
  callbacks->save_yourself_request = {saveYourselfRequest, client};
  callbacks->save_yourself_phase2_request = {phase2Request, client};
  callbacks->save_yourself_done = {saveYourselfDone, client};
  callbacks->close_connection = {closeConnection, client};
  callbacks->set_properties = {setProperties, client};
  callbacks->delete_properties = {deleteProperties, client};
  callbacks->get_properties = {getProperties, client};
  *mask = ~0UL;
  return 1;
}

// Only clients holding the cookie get in, never a client by its host alone.
Bool refuseByHost(char *hostName) {
  std::free(hostName);
  return False;
}

// A broken connection is noted and closed; ICE's own handler would end the manager.
void ioError(IceConn) {}

// The cookie each client must show, for ICE itself and for the session protocol, written to the
// file the clients read (ICEAUTHORITY).
bool writeCookies(const std::vector<std::string> &addresses) {
  const char *fileName = IceAuthFileName();
  FILE *file = fileName ? std::fopen(fileName, "wb") : nullptr;
  if (!file)
    return false;
  std::vector<IceAuthDataEntry> entries;
  std::vector<char *> cookies;
  static const char *const kProtocols[] = {"ICE", "XSMP"};
  bool written = true;
  for (const std::string &address : addresses)
    for (const char *protocol : kProtocols) {
      char *cookie = IceGenerateMagicCookie(16);
      cookies.push_back(cookie);
      IceAuthFileEntry entry{};
      entry.protocol_name = const_cast<char *>(protocol);
      entry.network_id = const_cast<char *>(address.c_str());
      entry.auth_name = const_cast<char *>("MIT-MAGIC-COOKIE-1");
      entry.auth_data_length = 16;
      entry.auth_data = cookie;
      written = written && IceWriteAuthFileEntry(file, &entry);
      entries.push_back({entry.protocol_name, entry.network_id, entry.auth_name, 16, cookie});
    }
  written = std::fclose(file) == 0 && written;
  IceSetPaAuthData(int(entries.size()), entries.data());
  for (char *cookie : cookies)
    std::free(cookie);
  return written;
}

std::map<std::string, std::string> fieldsOf(std::istringstream &words) {
  std::map<std::string, std::string> fields;
  std::string word;
  while (words >> word) {
    const auto eq = word.find('=');
    if (eq != std::string::npos)
      fields[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return fields;
}

void command(const std::string &line) {
  std::istringstream words(line);
  std::string verb;
  words >> verb;
  std::vector<SmsConn> clients;
  for (Client *c : gClients)
    if (c->registered)
      clients.push_back(c->sms);
  if (verb == "save-yourself") {
    auto fields = fieldsOf(words);
    static const std::map<std::string, int> kTypes = {
        {"local", SmSaveLocal}, {"global", SmSaveGlobal}, {"both", SmSaveBoth}};
    static const std::map<std::string, int> kStyles = {
        {"none", SmInteractStyleNone}, {"errors", SmInteractStyleErrors}, {"any", SmInteractStyleAny}};
    const std::string type = fields.count("type") ? fields["type"] : "both";
    const std::string style = fields.count("interact") ? fields["interact"] : "any";
    if (!kTypes.count(type) || !kStyles.count(style)) {
      say("error bad save-yourself: " + line);
      return;
    }
    for (SmsConn sms : clients)
      SmsSaveYourself(sms, kTypes.at(type), fields["shutdown"] == "1", kStyles.at(style),
                      fields["fast"] == "1");
  } else if (verb == "interact") {
    for (Client *c : gClients)
      if (c->wantsToInteract) {
        c->wantsToInteract = false;
        SmsInteract(c->sms);
      }
  } else if (verb == "auto-interact") {
    std::string on;
    words >> on;
    gAutoInteract = on != "0";
  } else if (verb == "die") {
    for (SmsConn sms : clients)
      SmsDie(sms);
  } else if (verb == "shutdown-cancelled") {
    for (SmsConn sms : clients)
      SmsShutdownCancelled(sms);
  } else if (verb == "save-complete") {
    for (SmsConn sms : clients)
      SmsSaveComplete(sms);
  } else if (!verb.empty()) {
    say("error unknown command: " + line);
  }
}

} // namespace

int main() {
  char error[256] = "";
  IceSetIOErrorHandler(ioError);
  if (!SmsInitialize("Kestrova tests", "1.0", newClient, nullptr, refuseByHost, sizeof error, error)) {
    say(std::string("error SmsInitialize: ") + error);
    return 1;
  }
  if (!IceListenForConnections(&gListenerCount, &gListeners, sizeof error, error)) {
    say(std::string("error IceListenForConnections: ") + error);
    return 1;
  }
  // Clients reach it on this machine alone, by its local socket: ICE also opens a TCP port on
  // every interface, which nothing here needs, so it is closed at once.
  std::vector<IceListenObj> local;
  std::vector<std::string> addresses;
  for (int i = 0; i < gListenerCount; ++i) {
    char *address = IceGetListenConnectionString(gListeners[i]);
    const std::string text = address ? address : "";
    std::free(address);
    if (text.rfind("local/", 0) == 0) {
      local.push_back(gListeners[i]);
      addresses.push_back(text);
    } else {
      ::close(IceGetListenConnectionNumber(gListeners[i]));
    }
    IceSetHostBasedAuthProc(gListeners[i], refuseByHost);
  }
  if (local.empty() || !writeCookies(addresses)) {
    say("error no local listener, or the cookie file could not be written");
    return 1;
  }
  std::string joined;
  for (const std::string &address : addresses)
    joined += (joined.empty() ? "" : ",") + address;
  say("ready " + joined);

  std::string input;
  for (;;) {
    std::vector<pollfd> fds{{STDIN_FILENO, POLLIN, 0}};
    for (IceListenObj listener : local)
      fds.push_back({IceGetListenConnectionNumber(listener), POLLIN, 0});
    const std::vector<IceConn> connections = gConnections;
    for (IceConn ice : connections)
      fds.push_back({IceConnectionNumber(ice), POLLIN, 0});
    if (::poll(fds.data(), fds.size(), -1) < 0)
      continue;
    if (fds[0].revents) {
      char buffer[512];
      const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
      if (got <= 0)
        break;
      input.append(buffer, size_t(got));
      for (auto end = input.find('\n'); end != std::string::npos; end = input.find('\n')) {
        command(input.substr(0, end));
        input.erase(0, end + 1);
      }
    }
    for (size_t i = 0; i < local.size(); ++i)
      if (fds[1 + i].revents & POLLIN) {
        IceAcceptStatus status;
        if (IceConn ice = IceAcceptConnection(local[i], &status))
          gConnections.push_back(ice);
      }
    for (size_t i = 0; i < connections.size(); ++i) {
      if (!fds[1 + local.size() + i].revents)
        continue;
      IceConn ice = connections[i];
      const IceProcessMessagesStatus status = IceProcessMessages(ice, nullptr, nullptr);
      // A connection its client said goodbye on is closed already, and gone from the list.
      const bool open = std::find(gConnections.begin(), gConnections.end(), ice) != gConnections.end();
      if (open && (status != IceProcessMessagesSuccess || IceConnectionStatus(ice) == IceConnectRejected)) {
        say("connection-lost");
        dropConnection(ice);
      }
    }
  }
  // The listeners stay: one of their sockets was closed above, and its number may be a client's
  // by now. The process's end frees them.
  for (IceConn ice : std::vector<IceConn>(gConnections))
    dropConnection(ice);
  return 0;
}
