//! `#[derive(Display)]` from doc comments.
//!
//! ```
//! use glossmark::Display;
//!
//! /// failed with code {code}
//! #[derive(Display)]
//! struct Failure {
//!     code: i32,
//! }
//!
//! assert_eq!(Failure { code: 42 }.to_string(), "failed with code 42");
//! ```

extern crate proc_macro;

use proc_macro::TokenStream;

/// Implements `::core::fmt::Display` for a struct or enum from its doc
/// comments (or a `#[glossmark("...")]` override); see the crate docs.
#[proc_macro_derive(
    Display,
    attributes(ignore_extra_doc_attributes, prefix_enum_doc_attributes, glossmark)
)]
pub fn derive_error(input: TokenStream) -> TokenStream {
    bridge::expand(input)
}

/// The token bridge: numbers every input token and keeps its span, hands the
/// flat records to the C++ engine, and rebuilds the engine's answer with the
/// real spans. It knows nothing about what the derive does.
mod bridge {
    use core::ffi::c_void;
    use proc_macro::{Delimiter, Group, Ident, Literal, Punct, Spacing, Span, TokenStream, TokenTree};
    use std::convert::TryFrom;

    const KIND_IDENT: u8 = 0;
    const KIND_PUNCT: u8 = 1;
    const KIND_LITERAL: u8 = 2;
    const KIND_GROUP: u8 = 3;
    const STATUS_ABORT: u32 = 1;
    /// Span numbers 0 and 1 stand for the call site and the mixed site; input
    /// token `k` (pre-order) carries `k + FIRST_INPUT_SPAN`.
    const FIRST_INPUT_SPAN: u32 = 2;

    #[repr(C)]
    #[derive(Clone, Copy)]
    struct RawToken {
        kind: u8,
        detail: u8,
        reserved: u16,
        span: u32,
        text_offset: u32,
        text_len: u32,
        group_len: u32,
    }

    #[repr(C)]
    struct RawResult {
        status: u32,
        tokens: *const RawToken,
        token_count: usize,
        text: *const u8,
        text_len: usize,
        owner: *mut c_void,
    }

    extern "C" {
        fn glossmark_v1_derive(tokens: *const RawToken, token_count: usize, text: *const u8, text_len: usize) -> RawResult;
        fn glossmark_v1_free(result: *mut RawResult);
    }

    /// Everything sent to the engine: records, their texts, and the span of
    /// each record by index.
    #[derive(Default)]
    struct Encoded {
        tokens: Vec<RawToken>,
        text: String,
        spans: Vec<Span>,
    }

    pub fn expand(input: TokenStream) -> TokenStream {
        let mut encoded = Encoded::default();
        encode(input, &mut encoded);
        // SAFETY: the pointers and lengths describe live vectors that outlive
        // the call; the engine only reads them.
        let mut result = unsafe {
            glossmark_v1_derive(encoded.tokens.as_ptr(), encoded.tokens.len(), encoded.text.as_ptr(), encoded.text.len())
        };
        let answer = Answer::read(&result);
        let output = match answer {
            Answer::Abort(message) => Err(message),
            Answer::Tokens(tokens, text) => Ok(Decoder { tokens, text, spans: &encoded.spans }.stream(0, tokens.len())),
        };
        // SAFETY: `result` came from glossmark_v1_derive and is freed once;
        // nothing borrowed from it is used afterwards (the decoded stream owns
        // its data).
        unsafe { glossmark_v1_free(&mut result) };
        match output {
            Ok(stream) => stream,
            Err(message) => panic!("{}", message),
        }
    }

    enum Answer<'a> {
        Tokens(&'a [RawToken], &'a str),
        Abort(String),
    }

    impl<'a> Answer<'a> {
        fn read(result: &'a RawResult) -> Answer<'a> {
            // SAFETY: the engine returns a text blob of `text_len` bytes and
            // `token_count` records, valid until glossmark_v1_free.
            let text = unsafe { slice_or_empty(result.text, result.text_len) };
            let text = std::str::from_utf8(text).expect("glossmark engine returned text that is not UTF-8");
            if result.status == STATUS_ABORT {
                return Answer::Abort(text.to_owned());
            }
            // SAFETY: as above.
            let tokens = unsafe { slice_or_empty(result.tokens, result.token_count) };
            Answer::Tokens(tokens, text)
        }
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

    fn to_u32(n: usize) -> u32 {
        u32::try_from(n).expect("derive input too large")
    }

    fn push_record(out: &mut Encoded, kind: u8, detail: u8, text: &str, span: Span) -> usize {
        let index = out.tokens.len();
        out.tokens.push(RawToken {
            kind,
            detail,
            reserved: 0,
            span: to_u32(index) + FIRST_INPUT_SPAN,
            text_offset: to_u32(out.text.len()),
            text_len: to_u32(text.len()),
            group_len: 0,
        });
        out.text.push_str(text);
        out.spans.push(span);
        index
    }

    fn encode(stream: TokenStream, out: &mut Encoded) {
        for tree in stream {
            match tree {
                TokenTree::Ident(ident) => {
                    let text = ident.to_string();
                    let (raw, name) = match text.strip_prefix("r#") {
                        Some(name) => (1, name),
                        None => (0, text.as_str()),
                    };
                    push_record(out, KIND_IDENT, raw, name, ident.span());
                }
                TokenTree::Punct(punct) => {
                    let joint = u8::from(punct.spacing() == Spacing::Joint);
                    let mut buf = [0u8; 4];
                    push_record(out, KIND_PUNCT, joint, punct.as_char().encode_utf8(&mut buf), punct.span());
                }
                TokenTree::Literal(literal) => {
                    push_record(out, KIND_LITERAL, 0, &literal.to_string(), literal.span());
                }
                TokenTree::Group(group) => {
                    let delimiter = match group.delimiter() {
                        Delimiter::Parenthesis => 0,
                        Delimiter::Brace => 1,
                        Delimiter::Bracket => 2,
                        Delimiter::None => 3,
                    };
                    let index = push_record(out, KIND_GROUP, delimiter, "", group.span());
                    encode(group.stream(), out);
                    out.tokens[index].group_len = to_u32(out.tokens.len() - index - 1);
                }
            }
        }
    }

    /// Rebuilds the engine's records as real tokens.
    struct Decoder<'a> {
        tokens: &'a [RawToken],
        text: &'a str,
        spans: &'a [Span],
    }

    impl<'a> Decoder<'a> {
        fn span(&self, id: u32) -> Span {
            match id {
                0 => Span::call_site(),
                1 => Span::mixed_site(),
                _ => *self
                    .spans
                    .get((id - FIRST_INPUT_SPAN) as usize)
                    .expect("glossmark engine returned an unknown span"),
            }
        }

        fn text(&self, record: &RawToken) -> &'a str {
            let start = record.text_offset as usize;
            let end = start + record.text_len as usize;
            self.text.get(start..end).expect("glossmark engine returned text out of range")
        }

        /// The records `[begin, end)`, which hold whole trees.
        fn stream(&self, begin: usize, end: usize) -> TokenStream {
            let mut out = Vec::new();
            let mut i = begin;
            while i < end {
                let record = &self.tokens[i];
                let span = self.span(record.span);
                let tree = match record.kind {
                    KIND_IDENT if record.detail == 1 => TokenTree::Ident(Ident::new_raw(self.text(record), span)),
                    KIND_IDENT => TokenTree::Ident(Ident::new(self.text(record), span)),
                    KIND_PUNCT => {
                        let ch = self.text(record).chars().next().expect("glossmark engine returned empty punctuation");
                        let spacing = if record.detail == 1 { Spacing::Joint } else { Spacing::Alone };
                        let mut punct = Punct::new(ch, spacing);
                        punct.set_span(span);
                        TokenTree::Punct(punct)
                    }
                    KIND_LITERAL => {
                        let text = self.text(record);
                        let mut literal: Literal = text
                            .parse()
                            .unwrap_or_else(|_| panic!("glossmark engine returned an invalid literal {}", text));
                        literal.set_span(span);
                        TokenTree::Literal(literal)
                    }
                    KIND_GROUP => {
                        let inner_end = i + 1 + record.group_len as usize;
                        let delimiter = match record.detail {
                            0 => Delimiter::Parenthesis,
                            1 => Delimiter::Brace,
                            2 => Delimiter::Bracket,
                            _ => Delimiter::None,
                        };
                        let mut group = Group::new(delimiter, self.stream(i + 1, inner_end));
                        group.set_span(span);
                        i = inner_end - 1;
                        TokenTree::Group(group)
                    }
                    kind => panic!("glossmark engine returned an unknown token kind {}", kind),
                };
                out.push(tree);
                i += 1;
            }
            out.into_iter().collect()
        }
    }
}
