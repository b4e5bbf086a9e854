/*
 * Reads a whole source text as a series of compositions and phrases. Each definition takes its
 * attribute lists first and then looks for a keyword, so an alternative that fails rewinds and the
 * next one reads the same lists again. Once a keyword or opening token has settled the choice, the
 * required parts after it stand in Must, which turns a mismatch into an error at that place
 * instead of a step back.
 */
#pragma once

#include "LexicalRules.h"

namespace TONARC::Parser::Grammar {

// The body of a phrase is the note-sequence grammar.
struct NoteSequenceBlockWithoutAttributes;

// clang-format off
struct BlockBegin       : Padded<one<'{'>> {};
// A rule of its own because BlockEnd also reads the separators after the brace, while a phrase or
// composition ends just past the brace itself.
struct ClosingBrace     : one<'}'> {};
struct BlockEnd         : Padded<ClosingBrace> {};
struct Semicolon        : one<';'> {};
struct RightParenthesis : one<')'> {};
struct RightBracket     : one<']'> {};
struct EndOfText        : seq<Separators, eof> {};

// Values of command and attribute arguments.
struct LiteralNumber     : SignedNumericConstant {};
struct LiteralIdentifier : Identifier {};
struct Literal           : sor<LiteralNumber, LiteralIdentifier, StringLiteral> {};

// Attribute lists.
struct AttributeArgumentNameIdentifier : Identifier {};
struct AttributeArgumentName : seq<Padded<AttributeArgumentNameIdentifier>, Separators, one<'='>, Separators> {};
// A name counts only together with its "=". In "x=3" x is the name; in a bare "x" the optional
// name fails, rewinds, and x is read again as the literal.
struct AttributeArgument     : seq<opt<AttributeArgumentName>, Padded<Literal>> {};
// All of it is optional, so "()" is accepted, but an argument must follow each comma, so "(1,)" is
// an error.
struct CommaSeparatedOptionalAttributeArguments
    : seq<Separators, opt<AttributeArgument,
                          star<Separators, one<','>, Separators, Must<AttributeArgument>>, Separators>> {};
struct AttributeName            : Identifier {};
struct AttributeNameAndArguments
    : seq<AttributeName, Separators,
          opt<one<'('>, Must<CommaSeparatedOptionalAttributeArguments>, Must<RightParenthesis>, Separators>> {};
struct AttributeList            : seq<AttributeNameAndArguments,
                                      star<Separators, one<','>, Separators, Must<AttributeNameAndArguments>>> {};
struct AttributeListInBrackets  : seq<one<'['>, Must<AttributeList>, Must<RightBracket>> {};
struct AttributeLists           : seq<Separators, star<Separators, AttributeListInBrackets, Separators>, Separators> {};

// Compositions.
struct CommandName         : Identifier {};
struct CommandArgument     : seq<Literal> {};
struct CommandArgumentList : seq<CommandArgument, star<Separators, one<','>, Separators, Must<CommandArgument>>> {};
struct CommandArguments    : seq<Separators, opt<CommandArgumentList, Separators>> {};
struct Command             : seq<CommandName, CommandArguments, Must<Semicolon>> {};

struct TrackItemName                    : Identifier {};
struct TrackItem                        : seq<AttributeLists, Padded<TrackItemName>, Must<Semicolon>> {};
struct SpaceSeparatedOptionalTrackItems : star<Separators, TrackItem, Separators> {};
struct TrackNumber                      : NumericConstant {};
struct TrackBody                        : seq<Must<BlockBegin>, SpaceSeparatedOptionalTrackItems, Must<BlockEnd>> {};
struct TrackBlock                       : seq<Padded<AttributeLists>, TrackNumber, TrackBody> {};
// At least one track is needed: "tracks { }" is an error.
struct OneOrMoreTrackBlocks             : plus<TrackBlock> {};
struct TrackList                        : seq<TAO_PEGTL_STRING("tracks"), Must<BlockBegin>,
                                              Must<OneOrMoreTrackBlocks>, Must<BlockEnd>> {};
struct TrackListBlock                   : seq<AttributeLists, TrackList> {};

// A statement beginning with "tracks" is always a track list: it is tried before a command.
struct CommandsAndTrackListBlocks : star<sor<TrackListBlock, Padded<Command>>> {};
struct CompositionNameIdentifier  : Identifier {};
struct CompositionName            : Padded<CompositionNameIdentifier> {};
// A separator must follow the keyword, so a longer word that begins with it does not match. The
// end of the text is let through as well, so that the missing name is what gets reported.
struct CompositionBody            : seq<TAO_PEGTL_STRING("composition"), sor<Separator, eof>, Must<Separators>,
                                        Must<CompositionName>, Must<BlockBegin>, CommandsAndTrackListBlocks,
                                        Must<BlockEnd>> {};
struct Composition                : seq<AttributeLists, CompositionBody> {};

// Phrases, up to the block of notes.
struct PhraseNameIdentifier : Identifier {};
struct PhraseName           : Padded<PhraseNameIdentifier> {};
struct PhraseBody           : seq<TAO_PEGTL_STRING("phrase"), sor<Separator, eof>, Must<Separators>,
                                  Must<PhraseName>, Must<NoteSequenceBlockWithoutAttributes>> {};
struct Phrase               : seq<Separators, AttributeLists, Separators, PhraseBody> {};

// The attribute lists read here are thrown away.
struct TrapNeitherCompositionNorPhrase
    : seq<AttributeLists, not_at<eof>, raise<TrapNeitherCompositionNorPhrase>> {};

// The trap comes last because it raises an error on whatever the other two refuse. Only at the end
// of the text does it fail instead, which ends the star in Module; attribute lists left over there
// are rewound and refused by EndOfText.
struct Definition : Padded<sor<Composition, Phrase, TrapNeitherCompositionNorPhrase>> {};
struct Module     : seq<star<Definition>, Must<EndOfText>> {};
// clang-format on

} // namespace TONARC::Parser::Grammar
