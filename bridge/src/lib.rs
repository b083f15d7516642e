//! The token bridge of glossmark's derive: numbers every input token and
//! keeps its span, hands the flat records to the C++ engine, and rebuilds the
//! engine's answer with the real spans. It knows nothing about what the
//! derive does.
//!
//! It is a crate of its own, published in lockstep with `glossmark`, so that
//! cargo compiles it while glossmark's build script compiles and runs: the
//! proc-macro crate that links the engine then holds only the entry point.
//! The proc-macro hands the engine's two functions to [`expand`], so this
//! crate names no engine symbol and the linker's order of libraries does not
//! matter.

extern crate proc_macro;

use core::ffi::c_void;
use core::fmt::{Display, Write};
use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};

// The record format, as engine/include/glossmark/engine.h defines it;
// the tests in abi_test.rs check each constant against that file.
const KIND_IDENT: u8 = 0;
const KIND_PUNCT: u8 = 1;
const KIND_LITERAL: u8 = 2;
const KIND_GROUP: u8 = 3;
const DELIMITER_PARENTHESIS: u8 = 0;
const DELIMITER_BRACE: u8 = 1;
const DELIMITER_BRACKET: u8 = 2;
const DELIMITER_NONE: u8 = 3;
const DETAIL_PLAIN: u8 = 0;
const DETAIL_RAW: u8 = 1;
const SPACING_ALONE: u8 = 0;
const SPACING_JOINT: u8 = 1;
const STATUS_TOKENS: u32 = 0;
const STATUS_ABORT: u32 = 1;
const SPAN_CALL_SITE: u32 = 0;
const SPAN_MIXED_SITE: u32 = 1;
/// Input token `k` (pre-order) carries `k + SPAN_FIRST_INPUT`.
const SPAN_FIRST_INPUT: u32 = 2;
/// Set on a span number: that span's location, resolved at the call site.
const SPAN_RESOLVED_AT_CALL_SITE: u32 = 1 << 31;

/// One record of the token buffer, as engine.h's `glossmark_token`.
#[repr(C)]
pub struct RawToken {
    kind: u8,
    detail: u8,
    reserved: u16,
    span: u32,
    text_offset: u32,
    text_len: u32,
    group_len: u32,
}

// The engine pins the same size with a static_assert. The path is
// spelled out because `size_of` joined the prelude only after the oldest
// compiler the crate supports.
#[allow(unused_qualifications)]
const _RECORD_SIZE_IS_20: [(); 20] = [(); std::mem::size_of::<RawToken>()];

// The engine pins the same offsets with a static_assert: the two bytes,
// the u16, then four u32s. A probe with a distinct value in every field
// is read back at those offsets while the crate compiles.
const _RECORD_FIELDS_AT_THEIR_OFFSETS: () = {
    let probe = RawToken {
        kind: 1,
        detail: 2,
        reserved: 3,
        span: 4,
        text_offset: 5,
        text_len: 6,
        group_len: 7,
    };
    let base = &probe as *const RawToken as *const u8;
    // SAFETY: evaluated by the compiler, never at run time; every read
    // is of an initialised, aligned field inside `probe`, and a
    // misplaced field fails the build.
    unsafe {
        assert!(*base == 1 && *base.add(1) == 2);
        assert!(*(base.add(2) as *const u16) == 3);
        let mut k = 1;
        while k < 5 {
            assert!(*(base.add(4 * k) as *const u32) == k as u32 + 3);
            k += 1;
        }
    }
};

/// The engine's answer, as engine.h's `glossmark_result`.
#[repr(C)]
pub struct RawResult {
    status: u32,
    tokens: *const RawToken,
    token_count: usize,
    text: *const u8,
    text_len: usize,
    owner: *mut c_void,
}

// The engine pins the same layout with static_asserts: each field one
// word after the one before. A probe with a distinct value in every
// field is read back word by word while the crate compiles.
#[allow(unused_qualifications)]
const _RESULT_IS_A_WORD_PER_FIELD: () = {
    let word = std::mem::size_of::<usize>();
    assert!(std::mem::size_of::<RawResult>() == 6 * word);
    let probe = RawResult {
        status: 1,
        tokens: 2 as *const RawToken,
        token_count: 3,
        text: 4 as *const u8,
        text_len: 5,
        owner: 6 as *mut c_void,
    };
    let base = &probe as *const RawResult as *const u8;
    // SAFETY: evaluated by the compiler, never at run time; every read
    // is a whole, initialised, aligned word (or the u32 at the start)
    // inside `probe`, and a misplaced field fails the build.
    unsafe {
        assert!(*(base as *const u32) == 1);
        let mut k = 1;
        while k < 6 {
            assert!(*(base.add(k * word) as *const usize) == k + 1);
            k += 1;
        }
    }
};

/// The engine's two entry points, `glossmark_v1_derive` and
/// `glossmark_v1_free`, which the proc-macro crate that links the engine
/// declares and hands over.
pub struct Engine {
    /// `glossmark_v1_derive`: the answer for the records and their text.
    pub derive: unsafe extern "C" fn(
        tokens: *const RawToken,
        token_count: usize,
        text: *const u8,
        text_len: usize,
    ) -> RawResult,
    /// `glossmark_v1_free`: releases an answer of `derive`.
    pub free: unsafe extern "C" fn(result: *mut RawResult),
}

/// The engine's answer, freed when this goes out of scope, on every path
/// (a panic while decoding included).
struct Answer<'e>(RawResult, &'e Engine);

impl Drop for Answer<'_> {
    fn drop(&mut self) {
        // SAFETY: the result came from the engine's derive and is freed
        // exactly once; nothing borrowed from it outlives `self`.
        unsafe { (self.1.free)(&mut self.0) };
    }
}

impl Answer<'_> {
    fn text(&self) -> &[u8] {
        // SAFETY: the engine returns a text blob of `text_len` bytes,
        // valid until glossmark_v1_free.
        unsafe { slice_or_empty(self.0.text, self.0.text_len) }
    }

    fn tokens(&self) -> &[RawToken] {
        // SAFETY: as above, `token_count` records.
        unsafe { slice_or_empty(self.0.tokens, self.0.token_count) }
    }
}

/// Everything sent to the engine: records, their texts, and the span of
/// each record by index.
#[derive(Default)]
struct Encoded {
    tokens: Vec<RawToken>,
    text: String,
    spans: Vec<Span>,
}

/// The derive's output for `input`, from `engine`.
///
/// # Safety
/// `engine` must hold the engine's own `glossmark_v1_derive` and
/// `glossmark_v1_free` (or functions that keep their contract): the answer's
/// pointers and lengths are trusted, and each answer is freed once.
pub unsafe fn expand(input: TokenStream, engine: &Engine) -> TokenStream {
    let mut encoded = Encoded::default();
    encode(input, &mut encoded);
    // Counts only grow, so the totals fitting means every record's
    // index, offset and length fit too.
    fits_u32(encoded.tokens.len());
    fits_u32(encoded.text.len());
    // SAFETY: the pointers and lengths describe live vectors that outlive
    // the call; the engine only reads them. (The whole function is an
    // unsafe context: an inner `unsafe` block would be reported as unused
    // by the oldest supported compiler.)
    let answer = Answer(
        (engine.derive)(
            encoded.tokens.as_ptr(),
            encoded.tokens.len(),
            encoded.text.as_ptr(),
            encoded.text.len(),
        ),
        engine,
    );
    let text = utf8(answer.text());
    match answer.0.status {
        STATUS_TOKENS => {}
        STATUS_ABORT => {
            let message = text.to_string();
            drop(answer);
            panic!("{}", message);
        }
        other => panic!("glossmark engine returned an unknown status {}", other),
    }
    let decoder = Decoder {
        tokens: answer.tokens(),
        text,
        spans: &encoded.spans,
    };
    decoder.stream(0, decoder.tokens.len())
}

/// The answer's text blob. Every offset into it counts bytes, so broken
/// text is refused rather than repaired, which would shift them all.
fn utf8(bytes: &[u8]) -> &str {
    std::str::from_utf8(bytes).expect("glossmark engine returned text that is not UTF-8")
}

/// # Safety
/// `ptr` must point to `len` valid values, or `len` must be zero.
unsafe fn slice_or_empty<'a, T>(ptr: *const T, len: usize) -> &'a [T] {
    if len == 0 {
        &[]
    } else {
        std::slice::from_raw_parts(ptr, len)
    }
}

/// Panics unless `n` records or bytes can be numbered in a record's
/// 32-bit fields, span numbers included.
fn fits_u32(n: usize) {
    if n >= (SPAN_RESOLVED_AT_CALL_SITE - SPAN_FIRST_INPUT) as usize {
        panic!("derive input too large");
    }
}

/// Appends a record whose text is what `out.text` holds from `start` on;
/// `fits_u32` checks the totals once at the end.
fn push_record(out: &mut Encoded, kind: u8, detail: u8, start: usize, span: Span) {
    out.tokens.push(RawToken {
        kind,
        detail,
        reserved: 0,
        span: out.tokens.len() as u32 + SPAN_FIRST_INPUT,
        text_offset: start as u32,
        text_len: (out.text.len() - start) as u32,
        group_len: 0,
    });
    out.spans.push(span);
}

/// Writes a token's text straight into the blob, with no string of its
/// own, and returns where it starts.
fn write_text(out: &mut Encoded, token: &dyn Display) -> usize {
    let start = out.text.len();
    // Writing to a String cannot fail.
    let _ = write!(out.text, "{}", token);
    start
}

fn encode(stream: TokenStream, out: &mut Encoded) {
    for tree in stream {
        match tree {
            TokenTree::Ident(ident) => {
                let start = write_text(out, &ident);
                // Byte and String operations rather than the generic
                // `str` pattern search, which takes longer to compile
                // than the rest of this function (CONTRIBUTING.md,
                // "Keeping the build cheap").
                let detail = if out.text.as_bytes()[start..].starts_with(b"r#") {
                    let name = out.text.split_off(start + 2);
                    out.text.truncate(start);
                    out.text.push_str(&name);
                    DETAIL_RAW
                } else {
                    DETAIL_PLAIN
                };
                push_record(out, KIND_IDENT, detail, start, ident.span());
            }
            TokenTree::Punct(punct) => {
                let joint = if punct.spacing() == Spacing::Joint {
                    SPACING_JOINT
                } else {
                    SPACING_ALONE
                };
                let start = out.text.len();
                out.text.push(punct.as_char());
                push_record(out, KIND_PUNCT, joint, start, punct.span());
            }
            TokenTree::Literal(literal) => {
                let start = write_text(out, &literal);
                push_record(out, KIND_LITERAL, 0, start, literal.span());
            }
            TokenTree::Group(group) => {
                let delimiter = match group.delimiter() {
                    Delimiter::Parenthesis => DELIMITER_PARENTHESIS,
                    Delimiter::Brace => DELIMITER_BRACE,
                    Delimiter::Bracket => DELIMITER_BRACKET,
                    Delimiter::None => DELIMITER_NONE,
                };
                let index = out.tokens.len();
                let start = out.text.len();
                push_record(out, KIND_GROUP, delimiter, start, group.span());
                encode(group.stream(), out);
                out.tokens[index].group_len = (out.tokens.len() - index - 1) as u32;
            }
        }
    }
}

/// Rebuilds the engine's records as real tokens. A record that breaks
/// the format is a bug of the engine and panics with what was wrong.
struct Decoder<'a> {
    tokens: &'a [RawToken],
    text: &'a str,
    spans: &'a [Span],
}

impl<'a> Decoder<'a> {
    fn span(&self, id: u32) -> Span {
        if id & SPAN_RESOLVED_AT_CALL_SITE != 0 {
            return self
                .span(id & !SPAN_RESOLVED_AT_CALL_SITE)
                .resolved_at(Span::call_site());
        }
        match id {
            SPAN_CALL_SITE => Span::call_site(),
            SPAN_MIXED_SITE => Span::mixed_site(),
            _ => *self
                .spans
                .get((id - SPAN_FIRST_INPUT) as usize)
                .expect("glossmark engine returned an unknown span"),
        }
    }

    fn text(&self, record: &RawToken) -> &'a str {
        let start = record.text_offset as usize;
        let end = start + record.text_len as usize;
        self.text
            .get(start..end)
            .expect("glossmark engine returned text out of range")
    }

    /// The records `[begin, end)`, which hold whole trees.
    fn stream(&self, begin: usize, end: usize) -> TokenStream {
        Trees {
            decoder: self,
            next: begin,
            end,
        }
        .collect()
    }

    /// The tree that starts at record `i`, inside a parent that ends at
    /// `end`, and the index after it.
    fn tree(&self, i: usize, end: usize) -> (TokenTree, usize) {
        let record = &self.tokens[i];
        let span = self.span(record.span);
        let tree = match record.kind {
            KIND_IDENT if record.detail == DETAIL_RAW => TokenTree::Ident(Ident::new_raw(self.text(record), span)),
            KIND_IDENT => TokenTree::Ident(Ident::new(self.text(record), span)),
            KIND_PUNCT => {
                // Punctuation is one ASCII character, which is read
                // without slicing the text; Punct::new refuses any other.
                let start = record.text_offset as usize;
                let ch = match self.text.as_bytes().get(start..start + record.text_len as usize) {
                    Some(&[byte]) => char::from(byte),
                    _ => panic!("glossmark engine returned punctuation that is not one byte"),
                };
                let spacing = if record.detail == SPACING_JOINT {
                    Spacing::Joint
                } else {
                    Spacing::Alone
                };
                let mut punct = Punct::new(ch, spacing);
                punct.set_span(span);
                TokenTree::Punct(punct)
            }
            KIND_LITERAL => {
                let mut literal = literal(self.text(record));
                literal.set_span(span);
                TokenTree::Literal(literal)
            }
            KIND_GROUP => {
                let inner_end = i + 1 + record.group_len as usize;
                assert!(
                    inner_end <= end,
                    "glossmark engine returned a group that overruns its parent"
                );
                let delimiter = match record.detail {
                    DELIMITER_PARENTHESIS => Delimiter::Parenthesis,
                    DELIMITER_BRACE => Delimiter::Brace,
                    DELIMITER_BRACKET => Delimiter::Bracket,
                    DELIMITER_NONE => Delimiter::None,
                    other => panic!("glossmark engine returned an unknown delimiter {}", other),
                };
                let mut group = Group::new(delimiter, self.stream(i + 1, inner_end));
                group.set_span(span);
                return (TokenTree::Group(group), inner_end);
            }
            kind => panic!("glossmark engine returned an unknown token kind {}", kind),
        };
        (tree, i + 1)
    }
}

/// The literal written as `text`. A string literal of printable ASCII
/// without quotes or backslashes inside, as most messages are, is built
/// here: `Literal::string` writes it back exactly as it is, with no call
/// into the compiler to read it.
fn literal(text: &str) -> Literal {
    let bytes = text.as_bytes();
    if let [b'"', inside @ .., b'"'] = bytes {
        let mut plain = true;
        for &b in inside {
            // Printable ASCII less `"` and `\`.
            plain &= matches!(b, b' ' | b'!' | b'#'..=b'[' | b']'..=b'~');
        }
        if plain {
            return Literal::string(&text[1..text.len() - 1]);
        }
    }
    text.parse()
        .unwrap_or_else(|_| panic!("glossmark engine returned an invalid literal {}", text))
}

/// The trees of records `[next, end)`, decoded one at a time as the
/// token stream takes them, so that no list of trees is built first.
struct Trees<'d, 'a> {
    decoder: &'d Decoder<'a>,
    next: usize,
    end: usize,
}

impl Iterator for Trees<'_, '_> {
    type Item = TokenTree;

    fn next(&mut self) -> Option<TokenTree> {
        if self.next >= self.end {
            return None;
        }
        let (tree, after) = self.decoder.tree(self.next, self.end);
        self.next = after;
        Some(tree)
    }
}

#[cfg(test)]
mod abi_test;
