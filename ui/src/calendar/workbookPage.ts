// The workbook page.
export { WorkbookPage } from './workbook/WorkbookPage';
