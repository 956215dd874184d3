// The game reaches its own files (the settings file, the save slots, the
// exchange tokens) through its file library beside the program, not through
// the engine's file builtins: FS_init binds the library's ten functions and
// each wrapper calls one of them.
#include "Game.h"

namespace {

constexpr const char* kLibrary = "KLFile.dll";

// external_define of one library function with the C calling convention.
template <typename... Kinds>
double Define(Instance* self, Instance* other, const char* function, double resultKind, Kinds... kinds) {
    return KB(external_define, kLibrary, function, kDllCdecl, resultKind, double(sizeof...(Kinds)), double(kinds)...);
}

// external_call of the bound function with the wrapper's first n arguments;
// its answer, a real or a text, is the wrapper's result.
Value* Forward(Instance* self, Instance* other, Value* result, int32_t global, int32_t n, int32_t argc, Value** args) {
    CLocal answer;
    const CKitSlot id(Kit_GlobalValue(global));
    if (n == 1) Kit_CallById(kb_external_call.record.id, self, other, answer, id, Kit_Arg(argc, args, 0));
    else Kit_CallById(kb_external_call.record.id, self, other, answer, id, Kit_Arg(argc, args, 0), Kit_Arg(argc, args, 1));
    Kit_Assign(*result, answer.Get());
    return result;
}

} // namespace

KIT_SCRIPT(FS_init) {
    KG(dll_file_text_open_write) = Define(self, other, "file_text_open_write", kTyReal, kTyString);
    KG(dll_file_text_write_string) = Define(self, other, "file_text_write_string", kTyReal, kTyReal, kTyString);
    KG(dll_file_text_open_read) = Define(self, other, "file_text_open_read", kTyReal, kTyString);
    KG(dll_file_text_read_string) = Define(self, other, "file_text_read_string", kTyString, kTyReal);
    KG(dll_file_text_writeln) = Define(self, other, "file_text_writeln", kTyReal, kTyReal);
    KG(dll_file_text_readln) = Define(self, other, "file_text_readln", kTyReal, kTyReal);
    KG(dll_file_text_close) = Define(self, other, "file_close", kTyReal, kTyReal);
    KG(dll_file_exists) = Define(self, other, "file_exists", kTyReal, kTyString);
    KG(dll_directory_exists) = Define(self, other, "directory_exists", kTyReal, kTyString);
    KG(dll_directory_create) = Define(self, other, "directory_create", kTyReal, kTyString);
    return result;
}

KIT_SCRIPT(FS_file_text_open_write) { return Forward(self, other, result, gvar_dll_file_text_open_write, 1, argc, args); }
KIT_SCRIPT(FS_file_text_write_string) {
    return Forward(self, other, result, gvar_dll_file_text_write_string, 2, argc, args);
}
KIT_SCRIPT(FS_file_text_writeln) { return Forward(self, other, result, gvar_dll_file_text_writeln, 1, argc, args); }
KIT_SCRIPT(FS_file_text_open_read) { return Forward(self, other, result, gvar_dll_file_text_open_read, 1, argc, args); }
KIT_SCRIPT(FS_file_text_read_string) {
    return Forward(self, other, result, gvar_dll_file_text_read_string, 1, argc, args);
}
KIT_SCRIPT(FS_file_text_readln) { return Forward(self, other, result, gvar_dll_file_text_readln, 1, argc, args); }
KIT_SCRIPT(FS_file_text_close) { return Forward(self, other, result, gvar_dll_file_text_close, 1, argc, args); }
KIT_SCRIPT(FS_file_exists) { return Forward(self, other, result, gvar_dll_file_exists, 1, argc, args); }
KIT_SCRIPT(FS_directory_exists) { return Forward(self, other, result, gvar_dll_directory_exists, 1, argc, args); }
KIT_SCRIPT(FS_directory_create) { return Forward(self, other, result, gvar_dll_directory_create, 1, argc, args); }
