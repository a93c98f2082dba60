#include "run/exitStatus.h"

#include <gtest/gtest.h>

#include "brantle/error.h"

namespace brantle {
namespace {

// For each kind: the status each program ends with (as their help texts and
// the README give them) and the status the error itself has carried for
// library callers since before it had a kind.
struct kindStatuses {
    errorKind kind;
    int trainer;       // brantle
    int trainCommand;  // brantle-train
    int lemmatiser;    // brantle-lemmatise
    int pairs;         // brantle-pairs
    int carried;       // error::exitStatus()
};

const kindStatuses statuses[] = {
    {errorKind::usage, -1, 1, 1, 1, 1},
    {errorKind::input, -1, 2, 2, 2, 2},
    {errorKind::format, -1, 2, 2, 2, 2},
    {errorKind::output, -1, 2, 2, 2, -1},
    {errorKind::resource, -1, 2, 2, 2, -1},
    {errorKind::internal, -1, 2, 2, 2, -1},
};

TEST(ExitStatus, EachProgramEndsWithItsDocumentedStatusForEachKind) {
    for (const kindStatuses& s : statuses) {
        SCOPED_TRACE(static_cast<int>(s.kind));
        EXPECT_EQ(trainerExitStatus(s.kind), s.trainer);
        EXPECT_EQ(trainCommandExitStatus(s.kind), s.trainCommand);
        EXPECT_EQ(lemmatiserExitStatus(s.kind), s.lemmatiser);
        EXPECT_EQ(pairsExitStatus(s.kind), s.pairs);
        const error e(s.kind, "message\n");
        EXPECT_EQ(e.kind(), s.kind);
        EXPECT_EQ(e.exitStatus(), s.carried);
        EXPECT_STREQ(e.what(), "message\n");
    }
}

TEST(ExitStatus, AnErrorMayKeepAStatusOtherThanItsKinds) {
    const error e(errorKind::usage, "Unknown competition function x\n", 2);
    EXPECT_EQ(e.kind(), errorKind::usage);
    EXPECT_EQ(e.exitStatus(), 2);
    EXPECT_EQ(trainCommandExitStatus(e.kind()), 1);
}

}  // namespace
}  // namespace brantle
