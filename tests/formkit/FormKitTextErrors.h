// Text descriptions that formkit must refuse, each with the message it gives
// after the description's name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FormKit.h"
#include "FormKit_Text.h"

struct TextErrorCase {
    std::string text;
    std::string message; // after the name: ":LINE: what"
};

inline void ExpectTextErrors(const std::string& name, const std::vector<TextErrorCase>& cases) {
    for (const TextErrorCase& c : cases) {
        CFormBuilder b;
        try {
            FormKit_ReadText(b, c.text, name);
            ADD_FAILURE() << "no error for: " << c.text;
        } catch (const FormKitError& e) {
            EXPECT_EQ(std::string(e.what()), name + c.message);
        }
    }
}
