/*
 * Answers the three session commands, each of which first requires the main window. The token
 * comes in as a call argument or goes out as a JSON string, and the work in between is left to the
 * refresh token functions.
 */
#include "commands/session/session_commands.h"

#include "commands/session/refresh_token.h"
#include "commands/session/sealed_token.h"
#include "commands/session/session_file.h"
#include "commands/users/account_link.h"
#include "platform/linux/secret_service.h"
#include "store/white_space.h"

namespace vantory::commands {
namespace {

using nlohmann::json;

json session_store(ipc::Call& call) {
  require_main_window(call);
  std::string token(store::trim_white_space(call.args.text("refreshToken")));
  // Checked after trimming, so a token of nothing but white space is refused too.
  if (token.empty()) throw ipc::ErrorText{"refresh_token is required"};
  platform::linux_secret::SecretService keyring;
  try {
    session::store_refresh_token(keyring, session::refresh_token_path(), token);
  } catch (...) {
    // Wipes the local copy on the failure path as well, then passes the error on unchanged.
    session::wipe(token);
    throw;
  }
  session::wipe(token);
  return nullptr;
}

json session_load(ipc::Call& call) {
  require_main_window(call);
  platform::linux_secret::SecretService keyring;
  auto token = session::load_refresh_token(keyring, session::refresh_token_path());
  // No stored session is a normal answer, null, and not an error.
  if (!token) return nullptr;
  // The JSON value holds its own copy, so the wipe below does not touch the answer.
  json answer = *token;
  session::wipe(*token);
  return answer;
}

json session_clear(ipc::Call& call) {
  require_main_window(call);
  session::clear_refresh_token(session::refresh_token_path());
  return nullptr;
}

}  // namespace

void attach_session(ipc::BodyTable& table) {
  table.attach("session_store", session_store);
  table.attach("session_load", session_load);
  table.attach("session_clear", session_clear);
}

}  // namespace vantory::commands
