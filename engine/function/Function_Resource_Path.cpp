// The path and time-line families of the resource builtins.
#include "code/Code_Error.h"
#include "function/Function_Resource_Internal.h"
#include "path/CPath.h"
#include "path/Path_Main.h"
#include "timeline/CTimeLine.h"
#include "timeline/TimeLine_Main.h"

using namespace math_detail;
using namespace resource_detail;

namespace {

// Script-callable builtins that read, edit, create and delete paths, followed by a smaller set for
// time lines. Handlers that take an index look the resource up on every call, so no pointer is
// held here between calls. Getters go through PathProperty, which answers -1 for a missing path,
// while edits go through PathEdit, which skips a missing path without a word. Duplicating,
// deleting, assigning and appending report an error instead and then return to the script.
CPath* PathOf(int32_t argc, const Value* args) { return Path_Get(IntArg(argc, args, 0)); }

// A property of an existing path; -1 for one that does not exist.
template <typename Get>
void PathProperty(Value* result, int32_t argc, const Value* args, Get get) {
    // The -1 goes in first, so a missing path needs no branch of its own. A point at x = -1 gives
    // the same number, so only F_PathExists settles whether the path is there.
    SetReal(result, -1);
    if (CPath* p = PathOf(argc, args)) SetReal(result, get(*p));
}

// An edit of an existing path; nothing for one that does not exist.
template <typename Edit>
void PathEdit(int32_t argc, const Value* args, Edit edit) {
    // The edit callables read their further arguments inside their own bodies, so for a missing
    // path those arguments are never converted. The result is not written either way.
    if (CPath* p = PathOf(argc, args)) edit(*p);
}

} // namespace

RESOURCE_BUILTIN(F_PathName) { SetText(result, Path_GetName(IntArg(argc, args, 0))); }
RESOURCE_BUILTIN(F_PathExists) { SetBool(result, Path_Exists(IntArg(argc, args, 0))); }

RESOURCE_BUILTIN(F_PathGetLength) {
    PathProperty(result, argc, args, [](const CPath& p) { return p.GetLength(); });
}
RESOURCE_BUILTIN(F_PathGetKind) {
    PathProperty(result, argc, args, [](const CPath& p) { return p.GetKind(); });
}
RESOURCE_BUILTIN(F_PathGetClosed) {
    PathProperty(result, argc, args, [](const CPath& p) { return p.GetClosed() ? 1 : 0; });
}
RESOURCE_BUILTIN(F_PathGetPrecision) {
    PathProperty(result, argc, args, [](const CPath& p) { return p.GetPrecision(); });
}
RESOURCE_BUILTIN(F_PathGetNumber) {
    PathProperty(result, argc, args, [](const CPath& p) { return p.GetNumber(); });
}
RESOURCE_BUILTIN(F_PathGetPointX) {
    // The point number is read up front and captured by value, because the callable receives
    // nothing but the path.
    int32_t n = IntArg(argc, args, 1);
    PathProperty(result, argc, args, [n](const CPath& p) { return p.GetPoint(n).x; });
}
RESOURCE_BUILTIN(F_PathGetPointY) {
    int32_t n = IntArg(argc, args, 1);
    PathProperty(result, argc, args, [n](const CPath& p) { return p.GetPoint(n).y; });
}
RESOURCE_BUILTIN(F_PathGetPointSpeed) {
    int32_t n = IntArg(argc, args, 1);
    PathProperty(result, argc, args, [n](const CPath& p) { return p.GetPoint(n).speed; });
}
RESOURCE_BUILTIN(F_PathGetX) {
    // Argument 1 is a float handed to the path's own GetX, not a whole number that picks one
    // stored point as in F_PathGetPointX.
    float at = FloatArg(argc, args, 1);
    PathProperty(result, argc, args, [at](const CPath& p) { return p.GetX(at); });
}
RESOURCE_BUILTIN(F_PathGetY) {
    float at = FloatArg(argc, args, 1);
    PathProperty(result, argc, args, [at](const CPath& p) { return p.GetY(at); });
}
RESOURCE_BUILTIN(F_PathGetSpeed) {
    float at = FloatArg(argc, args, 1);
    PathProperty(result, argc, args, [at](const CPath& p) { return p.GetSpeed(at); });
}

RESOURCE_BUILTIN(F_PathSetKind) {
    PathEdit(argc, args, [&](CPath& p) { p.SetKind(IntArg(argc, args, 1)); });
}
RESOURCE_BUILTIN(F_PathSetClosed) {
    PathEdit(argc, args, [&](CPath& p) { p.SetClosed(FlagFromHalf(argc, args, 1)); });
}
RESOURCE_BUILTIN(F_PathSetPrecision) {
    PathEdit(argc, args, [&](CPath& p) { p.SetPrecision(IntArg(argc, args, 1)); });
}
RESOURCE_BUILTIN(F_PathAddPoint) {
    PathEdit(argc, args, [&](CPath& p) {
        // Three floats follow the path index. The insert and change forms put a point number in
        // front of them, so there the same floats sit at 2 to 4.
        p.AddPoint(FloatArg(argc, args, 1), FloatArg(argc, args, 2), FloatArg(argc, args, 3));
    });
}
RESOURCE_BUILTIN(F_PathInsertPoint) {
    PathEdit(argc, args, [&](CPath& p) {
        p.InsertPoint(IntArg(argc, args, 1), FloatArg(argc, args, 2), FloatArg(argc, args, 3), FloatArg(argc, args, 4));
    });
}
RESOURCE_BUILTIN(F_PathChangePoint) {
    PathEdit(argc, args, [&](CPath& p) {
        p.ChangePoint(IntArg(argc, args, 1), FloatArg(argc, args, 2), FloatArg(argc, args, 3), FloatArg(argc, args, 4));
    });
}
RESOURCE_BUILTIN(F_PathDeletePoint) {
    PathEdit(argc, args, [&](CPath& p) { p.DeletePoint(IntArg(argc, args, 1)); });
}
RESOURCE_BUILTIN(F_PathClearPoints) {
    PathEdit(argc, args, [](CPath& p) { p.Clear(); });
}
RESOURCE_BUILTIN(F_PathReverse) {
    PathEdit(argc, args, [](CPath& p) { p.Reverse(); });
}
RESOURCE_BUILTIN(F_PathMirror) {
    PathEdit(argc, args, [](CPath& p) { p.Mirror(); });
}
RESOURCE_BUILTIN(F_PathFlip) {
    PathEdit(argc, args, [](CPath& p) { p.Flip(); });
}
RESOURCE_BUILTIN(F_PathRotate) {
    PathEdit(argc, args, [&](CPath& p) { p.Rotate(FloatArg(argc, args, 1)); });
}
RESOURCE_BUILTIN(F_PathRescale) {
    PathEdit(argc, args, [&](CPath& p) { p.Rescale(FloatArg(argc, args, 1), FloatArg(argc, args, 2)); });
}
RESOURCE_BUILTIN(F_PathShift) {
    PathEdit(argc, args, [&](CPath& p) { p.Shift(FloatArg(argc, args, 1), FloatArg(argc, args, 2)); });
}

RESOURCE_BUILTIN(F_PathAdd) { SetReal(result, Path_Add()); }

RESOURCE_BUILTIN(F_PathDuplicate) {
    // A refused call answers 0, not the -1 that the getters use.
    SetReal(result, 0);
    int32_t index = IntArg(argc, args, 0);
    if (!Path_Exists(index)) {
        Code_Error_Report("Trying to duplicate non-existing path.", false);
        return;
    }
    SetReal(result, Path_Duplicate(index));
}

RESOURCE_BUILTIN(F_PathAssign) {
    // There is no existence test here: a false return from Path_Assign is the one sign of failure,
    // so a single message covers every cause.
    if (!Path_Assign(IntArg(argc, args, 0), IntArg(argc, args, 1))) {
        Code_Error_Report("Error assigning a path.", false);
    }
}

RESOURCE_BUILTIN(F_PathAppend) {
    // Both paths are fetched and checked before Append runs, target first. If neither exists, only
    // the message about the target appears.
    CPath* path = Path_Get(IntArg(argc, args, 0));
    if (path == nullptr) {
        Code_Error_Report("Appending to non-existing path.", false);
        return;
    }
    CPath* appended = Path_Get(IntArg(argc, args, 1));
    if (appended == nullptr) {
        Code_Error_Report("Appending a non-existing path.", false);
        return;
    }
    path->Append(*appended);
}

RESOURCE_BUILTIN(F_PathDelete) {
    SetReal(result, 0);
    int32_t index = IntArg(argc, args, 0);
    if (!Path_Exists(index)) {
        Code_Error_Report("Trying to delete non-existing path.", false);
        return;
    }
    // The outcome of Path_Delete replaces the 0. A missing path and a delete that returns false
    // are told apart by the report, which only the first one makes.
    SetBool(result, Path_Delete(index));
}

// ---------------------------------------------------------------- time lines

RESOURCE_BUILTIN(F_TimeLineName) { SetText(result, TimeLine_GetName(IntArg(argc, args, 0))); }
RESOURCE_BUILTIN(F_TimeLineExists) { SetBool(result, TimeLine_Exists(IntArg(argc, args, 0))); }
RESOURCE_BUILTIN(F_TimeLineAdd) { SetReal(result, TimeLine_Add()); }

RESOURCE_BUILTIN(F_TimeLineDelete) {
    SetReal(result, 0);
    int32_t index = IntArg(argc, args, 0);
    // Same order as in F_PathDelete: the 0 is stored, the index is tested, and only an existing
    // time line reaches the delete call.
    if (!TimeLine_Exists(index)) {
        Code_Error_Report("Trying to delete non-existing timeline.", false);
        return;
    }
    SetBool(result, TimeLine_Delete(index));
}

RESOURCE_BUILTIN(F_TimeLineMomentClear) {
    // A missing time line is skipped without a report, and argument 1 is then not read at all.
    if (CTimeLine* t = TimeLine_Get(IntArg(argc, args, 0))) t->DeleteMoment(IntArg(argc, args, 1));
}

// Only writes a log line: no argument is read, no time line is changed and the result is not set.
RESOURCE_BUILTIN(F_TimeLineMomentAdd) { Resource_Log("timeline_moment_add :: deprecated function\n"); }
