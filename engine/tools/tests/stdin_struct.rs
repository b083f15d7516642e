/// from {source}
#[derive(Display)]
struct Piped {
    source: &'static str,
}

#[derive(Display)]
union Nope {
    a: u8,
}
