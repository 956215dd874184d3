/*
 * Answers the mplay_* calls of scripts as a system without any connection would. A handful of
 * small handlers is shared by many rows of one table, so a row's behaviour is decided by which
 * handler it names. The status and message queries read s_dplay, which scripts can alter only
 * through mplay_session_mode and which DPlay_Reset puts back to its defaults.
 */
#include "function/Function_DPlay.h"

#include <cstdint>

#include "code/Code_Function.h"
#include "code/Code_Main.h"
#include "function/Function_Math_Internal.h"

using namespace math_detail;

namespace {

// The inactive back end: nothing ever changes these but the session mode.
struct DPlayState {
    int32_t connectStatus = 0;
    int32_t sessionStatus = 0;
    // True once a script has passed a number that rounds above 0.
    bool sessionMode = false;
    int32_t messageId = 0;
    int32_t messagePlayer = 0;
    double messageValue = 0; // a real 0: no message has come
};
DPlayState s_dplay;

// The parameters are marked maybe_unused because several bodies touch only the result, or nothing
// at all.
#define DPLAY_BUILTIN(name)                                                                                  \
    void name([[maybe_unused]] Value* result, Instance*, Instance*, [[maybe_unused]] int32_t argc,             \
              [[maybe_unused]] Value* args)

// The many rows that answer 0 for false or none found.
DPLAY_BUILTIN(F_MPlayZero) { SetReal(result, 0); }
// The rows that leave their result alone.
DPLAY_BUILTIN(F_MPlayNothing) {}
DPLAY_BUILTIN(F_MPlayEmptyText) { SetText(result, ""); }

DPLAY_BUILTIN(F_MPlayConnectStatus) { SetReal(result, s_dplay.connectStatus); }
DPLAY_BUILTIN(F_MPlaySessionStatus) { SetReal(result, s_dplay.sessionStatus); }
DPLAY_BUILTIN(F_MPlaySessionMode) {
    // Without an argument the mode stays as it was. An argument of 1 turns it on, 0 or a negative
    // number turns it off, and the result is left alone.
    if (argc >= 1) s_dplay.sessionMode = RoundArg(args[0].real) > 0;
}
DPLAY_BUILTIN(F_MPlayMessageId) { SetReal(result, s_dplay.messageId); }
DPLAY_BUILTIN(F_MPlayMessageValue) { SetReal(result, s_dplay.messageValue); }
DPLAY_BUILTIN(F_MPlayMessagePlayer) { SetReal(result, s_dplay.messagePlayer); }
// The player table stays empty, so the sender is never named.
DPLAY_BUILTIN(F_MPlayMessageName) { SetText(result, "(unknown)"); }

// Each row holds the script name, its handler and the argument count. New rows must respect the
// fixed order that registration promises.
const BuiltinRow kRows[] = {
    {"mplay_init_ipx", F_MPlayZero, 0},
    {"mplay_init_tcpip", F_MPlayZero, 1},
    {"mplay_init_modem", F_MPlayZero, 2},
    {"mplay_init_serial", F_MPlayZero, 5},
    {"mplay_connect_status", F_MPlayConnectStatus, 0},
    {"mplay_end", F_MPlayNothing, 0},
    {"mplay_session_mode", F_MPlaySessionMode, 1},
    {"mplay_session_create", F_MPlayZero, 3},
    {"mplay_session_find", F_MPlayZero, 0},
    {"mplay_session_name", F_MPlayEmptyText, 1},
    {"mplay_session_join", F_MPlayZero, 2},
    {"mplay_session_status", F_MPlaySessionStatus, 0},
    {"mplay_session_end", F_MPlayNothing, 0},
    {"mplay_player_find", F_MPlayZero, 0},
    {"mplay_player_name", F_MPlayEmptyText, 1},
    {"mplay_player_id", F_MPlayZero, 1},
    {"mplay_data_write", F_MPlayZero, 2},
    {"mplay_data_read", F_MPlayZero, 1},
    {"mplay_data_mode", F_MPlayNothing, 1},
    {"mplay_message_send", F_MPlayZero, 3},
    {"mplay_message_send_guaranteed", F_MPlayZero, 3},
    {"mplay_message_receive", F_MPlayZero, 1},
    {"mplay_message_id", F_MPlayMessageId, 0},
    {"mplay_message_value", F_MPlayMessageValue, 0},
    {"mplay_message_player", F_MPlayMessagePlayer, 0},
    {"mplay_message_name", F_MPlayMessageName, 0},
    {"mplay_message_count", F_MPlayZero, 1},
    {"mplay_message_clear", F_MPlayNothing, 1},
    {"mplay_ipaddress", F_MPlayEmptyText, 0},
};
// Stops the build when a row is added or lost by accident; change the number together with the
// table.
static_assert(sizeof kRows / sizeof kRows[0] == 29);

} // namespace

void InitDPlayFunctions() {
    Code_Function_AddRows(kRows);
}

// Assigning a fresh object reapplies the member initialisers, so a field added later is reset
// without a change here.
void DPlay_Reset() { s_dplay = DPlayState{}; }
