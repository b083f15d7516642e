a::<b>()?; x->y => z; p <<= 1; q >>= 2; r ..= s; t && u || !v; #![allow(x)] #[doc = "written"]
$x @ y ~ z ^ w % v; r#fn; r#type::<'r#a>
