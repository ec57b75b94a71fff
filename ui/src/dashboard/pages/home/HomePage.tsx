import type { PageProps } from '../../shell/drawerRequest';
import { PagePlaceholder } from '../../shell/PagePlaceholder';

export function HomePage(props: PageProps) {
  return <PagePlaceholder {...props} />;
}
