// The asset library carries only compiled-in resources (logo and icons).
