// Shared by the client layer and the leaderboards: the resolved entry
// points and the two callback classes over them.
#pragma once

#include "steam/Steam_Client.h"

struct SteamEntryPoints {
    steam::SteamAPI_Init_t init;
    steam::SteamAPI_RunCallbacks_t runCallbacks;
    steam::SteamAPI_Shutdown_t shutdown;
    steam::SteamClient_t client;
    steam::SteamFriends_t friends;
    steam::SteamRemoteStorage_t remoteStorage;
    steam::SteamScreenshots_t screenshots;
    steam::SteamUser_t user;
    steam::SteamUserStats_t userStats;
    steam::SteamUtils_t utils;
    steam::SteamAPI_RegisterCallback_t registerCallback;
    steam::SteamAPI_UnregisterCallback_t unregisterCallback;
    steam::SteamAPI_RegisterCallResult_t registerCallResult;
    steam::SteamAPI_UnregisterCallResult_t unregisterCallResult;
};
// Filled while the library is loaded; the accessors are called at every use.
extern SteamEntryPoints g_Steam;

// A persistent callback of answer T, registered for its lifetime.
template <class T, class Owner>
class CCallback : public steam::CCallbackBase {
public:
    using Handler = void (Owner::*)(T* answer);
    CCallback(Owner* owner, Handler handler) : m_owner(owner), m_handler(handler) {
        m_callbackNumber = T::k_number;
        g_Steam.registerCallback(this, T::k_number);
    }
    ~CCallback() override { g_Steam.unregisterCallback(this); }
    CCallback(const CCallback&) = delete;
    CCallback& operator=(const CCallback&) = delete;
    void Run(void* param) override { (m_owner->*m_handler)(static_cast<T*>(param)); }
    void Run(void* param, bool, steam::SteamAPICall) override { Run(param); }
    int32_t GetCallbackSizeBytes() override { return sizeof(T); }

private:
    Owner* m_owner;
    Handler m_handler;
};

// The one answer of answer type T to one call.
template <class T, class Owner>
class CCallResult : public steam::CCallbackBase {
public:
    using Handler = void (Owner::*)(T* answer, bool ioFailure);
    CCallResult() { m_callbackNumber = T::k_number; }
    ~CCallResult() override { Cancel(); }
    CCallResult(const CCallResult&) = delete;
    CCallResult& operator=(const CCallResult&) = delete;
    void Set(steam::SteamAPICall call, Owner* owner, Handler handler) {
        Cancel();
        m_call = call;
        m_owner = owner;
        m_handler = handler;
        if (call != 0) g_Steam.registerCallResult(this, call);
    }
    void Cancel() {
        if (m_call != 0 && g_Steam.unregisterCallResult != nullptr) g_Steam.unregisterCallResult(this, m_call);
        m_call = 0;
    }
    void Run(void* param) override { Run(param, false, m_call); }
    void Run(void* param, bool ioFailure, steam::SteamAPICall) override {
        // The library forgets a delivered result; the handler may set it again.
        m_call = 0;
        (m_owner->*m_handler)(static_cast<T*>(param), ioFailure);
    }
    int32_t GetCallbackSizeBytes() override { return sizeof(T); }

private:
    steam::SteamAPICall m_call = 0;
    Owner* m_owner = nullptr;
    Handler m_handler = nullptr;
};
