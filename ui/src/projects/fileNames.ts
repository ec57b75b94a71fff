// File names made from a project's name.
export { fileSlug } from './detail/fileSlug';
