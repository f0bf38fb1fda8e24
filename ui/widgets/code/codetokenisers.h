// SPDX-License-Identifier: GPL-3.0-or-later
/* The tokenisers that colour code in the code editor: the toolkit's C-family and Lua readers
   with the interface's colours, and our own reader of the expression language, whose keyword,
   constant and function lists are its own. Every colour is a theme colour read when a scheme
   is asked for, so a theme change reaches code the next time an editor reloads its scheme; a
   name the theme lacks gives transparent black. Main thread. */
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

#include "platform/internal_api.h"
#include "zol_object.h"
#include "zol_syntax.h"

// The scheme that gives kind i the theme colour of row i (each row: kind name, theme name).
ZOL_INTERNAL juce::CodeEditorComponent::ColourScheme code_colour_scheme(
    const char *const (*rows)[2], int count);

class ZOL_INTERNAL ZolCPlusPlusCodeTokeniser : public juce::CPlusPlusCodeTokeniser {
public:
    ZolCPlusPlusCodeTokeniser() = default;
    juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZolCPlusPlusCodeTokeniser)
};

// Script text: C-family numbers, strings and comments, its reserved words, and two lists of
// words that modules add (core words, then object words, each with a colour of its own).
class ZOL_INTERNAL JSCodeTokeniser : public juce::CodeTokeniser {
public:
    enum TokenType {
        tokenType_error = 0,
        tokenType_comment,
        tokenType_keyword,
        tokenType_identifier,
        tokenType_integer,
        tokenType_float,
        tokenType_string,
        tokenType_operator,
        tokenType_bracket,
        tokenType_punctuation,
        tokenType_coreFunction,
        tokenType_objectFunction
    };

    JSCodeTokeniser() = default;
    int readNextToken(juce::CodeDocument::Iterator &source) override;
    juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JSCodeTokeniser)
};

class ZOL_INTERNAL ZolLuaCodeTokeniser : public juce::LuaTokeniser {
public:
    ZolLuaCodeTokeniser() = default;
    juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZolLuaCodeTokeniser)
};

class ZOL_INTERNAL ExprCodeTokeniser : public juce::CodeTokeniser {
public:
    enum TokenType {
        tokenType_error = 0,
        tokenType_comment,
        tokenType_keyword,
        tokenType_identifier,
        tokenType_integer,
        tokenType_float,
        tokenType_string,
        tokenType_operator,
        tokenType_bracket,
        tokenType_punctuation,
        tokenType_coreFunction,
        tokenType_userFunction,
        tokenType_namedConstant
    };

    ExprCodeTokeniser() = default;
    int readNextToken(juce::CodeDocument::Iterator &source) override;
    juce::CodeEditorComponent::ColourScheme getDefaultColourScheme() override;

    // Adds name to the user function list (isUserFunction not 0) or the core function list,
    // once; both lists are shared by every expression tokeniser of the process.
    static void addFunctionName(const juce::String &name, int isUserFunction);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ExprCodeTokeniser)
};

// The tokeniser for a syntax (a file extension: ".cpp", ".js", ".qubexpr", ".lua"); null for
// any other or none, which leaves text uncoloured.
ZOL_INTERNAL std::unique_ptr<juce::CodeTokeniser> code_tokeniser_for_syntax(t_symbol *syntax);

// How many words a syntax's list (chosen as syntax_addtoken chooses it) holds.
ZOL_INTERNAL int syntax_wordcount(t_symbol *syntax, t_atom_long tokenClass);
