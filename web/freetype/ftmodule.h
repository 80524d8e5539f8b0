/* The FreeType modules the browser build links: TrueType outlines (the page ships one .ttf),
 * with coverage and distance-field rendering. Put in place of FreeType's own list by
 * scripts/web-deps.sh; every other module stays out of the wasm. */
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
FT_USE_MODULE( FT_Renderer_Class, ft_sdf_renderer_class )
