/// {callback:p} {items:?} {pair:?}
pub struct Complex<I: Iterator, F>
where
    F: Fn(&I::Item) -> bool,
{
    callback: fn(u8, ...) -> !,
    items: Vec<<I as Iterator>::Item>,
    pair: (Box<dyn core::fmt::Debug + Send + 'static>, [&'static mut [u8]; 2]),
    filter: F,
    raw: *const *mut (),
}
