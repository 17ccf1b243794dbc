/*
 * Checks the wording of messages and the errors built on them: a text is filled from a list of
 * details, and an error adds the place in the input and the exit code that goes with its type.
 */
#include "util/Messages.h"

#include <gtest/gtest.h>

#include "util/Errors.h"

namespace mirelto {
namespace {

TEST(Messages, DetailsFillThePlacesInOrder) {
    // The places take the details by position, so swapping two in the list would name the wrong
    // file as the output.
    EXPECT_EQ(MessageText(Msg::OutputIsOutput, {"b.nc", "B.MIN", "a.nc"}),
              "b.nc: its output B.MIN is also the output of a.nc; not converted");
    EXPECT_EQ(MessageText(Msg::NoInputFile), "no input file was given");
    // A missing detail leaves its place empty rather than reading past the list.
    EXPECT_EQ(MessageText(Msg::CannotMakeBackup, {"B.MIN~"}), "cannot make the backup B.MIN~: ");
}

TEST(Messages, AFailureCarriesItsTextExitCodeAndPlace) {
    // The place is put in front of the text as "P.NC:12: "; the encoding errors below are given no
    // place and so begin with the message itself.
    const InputFileError error(Msg::CannotRead, {"Input/output error"}, {"P.NC", 12});
    EXPECT_EQ(error.Describe(), "P.NC:12: cannot read: Input/output error");
    EXPECT_EQ(error.ExitCode(), kExitFileFailed);
    EXPECT_EQ(CommentSyntaxError({"P.NC", 3}).ExitCode(), kExitCommentSyntax);
    EXPECT_EQ(UnknownEncodingError(Msg::UnknownEncoding, {"X"}).Describe(), "unknown encoding \"X\"");
    EXPECT_EQ(UnknownEncodingError(Msg::UnknownEncoding, {"X"}).ExitCode(), kExitUsage);
}

}  // namespace
}  // namespace mirelto
