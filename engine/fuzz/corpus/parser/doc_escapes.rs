/// a "quoted" {{braces}} \n tab	and ünïcödé {field:#x} 😀
struct Escapes {
    field: u32,
}
